#include "monetisation/admob_manager_script.hpp"

AdmobManagerScript* AdmobManagerScript::Instance = nullptr;

void AdmobManagerScript::onCreate() { Instance = this; }

void AdmobManagerScript::onDestroy() {
  if (Instance == this) Instance = nullptr;
}
