namespace nutmeg_platform_anchor {}
