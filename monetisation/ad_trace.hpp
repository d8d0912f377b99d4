#pragma once

namespace platform {
class AdNetwork;
}
class MatchTrace;

/// Writes every step of the ad network to the trace as an "ad" line: "format", "event", and
/// for banners "size"; "error" for a failure; "value" (micro-units) and "currency" for a paid
/// event; "amount" for a reward.
void traceAdEvents(platform::AdNetwork& network, MatchTrace& trace);
