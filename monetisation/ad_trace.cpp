/*
 * Installs an observer that turns each network event into an "ad" trace line, adding optional
 * fields only when they apply.
 */
#include "monetisation/ad_trace.hpp"

#include "match/match_trace.hpp"
#include "platform/ad_network.hpp"

void traceAdEvents(platform::AdNetwork& network, MatchTrace& trace) {
  // The trace is captured by reference, so it must outlive the observer's use. An empty size,
  // position or error is left out of the line.
  network.setObserver([&trace](const platform::AdNetworkEvent& e) {
    std::vector<std::pair<std::string, MatchTrace::Value>> fields = {
        {"format", std::string(platform::adFormatName(e.format))}, {"event", e.event}};
    if (!e.size.empty()) fields.emplace_back("size", e.size);
    if (!e.position.empty()) fields.emplace_back("position", e.position);
    if (!e.error.empty()) fields.emplace_back("error", e.error);
    if (e.event == "paid") {
      fields.emplace_back("value", static_cast<long long>(e.valueMicros));
      fields.emplace_back("currency", e.currency);
    }
    if (e.event == "reward") fields.emplace_back("amount", e.amount);
    trace.line("ad", fields);
  });
}
