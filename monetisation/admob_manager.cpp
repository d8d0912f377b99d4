#include "monetisation/admob_manager.hpp"

AdmobManager* AdmobManager::instance = nullptr;

void AdmobManager::onStart() { instance = this; }

void AdmobManager::onDestroy() {
  if (instance == this) instance = nullptr;
}
