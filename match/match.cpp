namespace nutmeg_match_anchor {}
