#pragma once

#include "frontend/result_menu_script.hpp"

/// The result menu the referee opens at full time when both teams scored the same.
class DrawMenuScript : public ResultMenuScript {};
