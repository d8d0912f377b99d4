"""Where the tests find the committed assets."""

import os

TOOLS = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
ASSETS = os.path.join(TOOLS, "..", "assets")
