// A preference store file of any content: opened, read, written and read back. The store never
// throws; a damaged file is moved aside, which this target clears away after each input.
#include "engine/store/preference_store.hpp"
#include "fuzz/fuzz_files.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::filesystem::path folder = fuzzing::workFolder() / "store";
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
  const auto file = fuzzing::writeFile("store/prefs.db", data, size);
  {
    engine::PreferenceStore store(file);
    (void)store.getInt("selected_team_player_id", -1);
    (void)store.getString("selected_team_player");
    (void)store.hasKey("privacyPolicyConfirmed");
    store.setInt("selected_team_player_id", 4);
    store.setString("selected_team_player", "uniform_chile");
    if (store.getInt("selected_team_player_id") != 4 ||
        store.getString("selected_team_player") != "uniform_chile") {
      std::abort();  // a value whose setter returned must read back
    }
    store.deleteKey("selected_team_player_id");
  }
  return 0;
}
