#pragma once

#include "frontend/result_menu_script.hpp"

/// The result menu the referee opens at full time when the user's team scored fewer goals.
class LoseMenuScript : public ResultMenuScript {};
