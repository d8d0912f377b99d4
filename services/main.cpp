// nutmeg-services: the back end a studio runs, and the studio's command line for it.
//
//   nutmeg-services serve --listen 127.0.0.1:8080 --postgres "host=... dbname=nutmeg"
//       --clickhouse http://127.0.0.1:8123
//   nutmeg-services switch BannerAd false        nutmeg-services setting ratingFrequency 4
//   nutmeg-services message --from studio --data '{"kind": "news"}'
//   nutmeg-services crashes                      nutmeg-services events [--name match_start]
//
// The databases come from --postgres / --clickhouse or NUTMEG_SERVICES_POSTGRES /
// NUTMEG_SERVICES_CLICKHOUSE. docs/services-deploy.md says how to run it.
#include <pthread.h>

#include <CLI/CLI.hpp>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <memory>
#include <thread>

#include "protocol/wire.hpp"
#include "services/api.hpp"
#include "services/http_server.hpp"

namespace {

// Returns the exit code: 2 for a malformed address or URL, 1 when the databases, the certificate
// or the port cannot be used, 0 after a stop. Store, events, api and server are declared in the
// order they refer to each other, so each is destroyed before what it uses.
int serve(const std::string& listen, const std::string& postgres, const std::string& clickhouse,
          int threads, long long sessionSeconds, const std::string& portFile,
          services::ListenOptions options) {
  const size_t colon = listen.rfind(':');
  if (colon == std::string::npos) {
    std::cerr << "nutmeg-services: --listen '" << listen << "': expected HOST:PORT\n";
    return 2;
  }
  options.host = listen.substr(0, colon);
  options.port = std::atoi(listen.c_str() + colon + 1);
  options.threads = threads;
  // Only a warning: the server cannot know whether a proxy stands in front, so it starts anyway.
  if (!::protocol::isLoopbackHost(options.host) && options.certificate.empty())
    std::cerr << "nutmeg-services: listening on " << options.host
              << ": the game speaks only https off this machine; give --certificate and --key, "
                 "or put a TLS proxy in front\n";

  // Signals are waited for on a thread of their own, which stops the server.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  // Has to run before any thread starts, because new threads inherit this mask. A thread with
  // SIGTERM unblocked could receive it and end the process by the default action, and sigwait
  // below would not see it.
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

  services::PostgresStore store(postgres, static_cast<size_t>(threads));
  // EventStore's client speaks plain HTTP, so an https URL is refused at the start rather than at
  // the first query.
  if (!clickhouse.starts_with("http://")) {
    std::cerr << "nutmeg-services: --clickhouse '" << clickhouse
              << "': expected ClickHouse's HTTP interface, http://HOST:PORT\n";
    return 2;
  }
  services::EventStore events(clickhouse);
  // The tables are made before the port is bound, so no request can arrive ahead of them.
  try {
    store.createSchema();
    events.createSchema();
  } catch (const std::exception& e) {
    std::cerr << "nutmeg-services: cannot prepare the databases: " << e.what() << "\n";
    return 1;
  }
  services::ApiOptions apiOptions;
  apiOptions.sessionSeconds = sessionSeconds;
  services::Api api(store, events, apiOptions);
  std::unique_ptr<services::HttpServer> made;
  try {
    made = std::make_unique<services::HttpServer>(api, options);
  } catch (const std::exception& e) {
    std::cerr << "nutmeg-services: " << e.what() << "\n";
    return 1;
  }
  services::HttpServer& server = *made;
  // Bound before the port is announced: whoever reads the port file or the line on stdout finds
  // the port already taken by this process.
  const int port = server.bind();
  if (port <= 0) {
    std::cerr << "nutmeg-services: cannot listen on " << listen << "\n";
    return 1;
  }
  if (!portFile.empty()) {
    // Written beside the target and then renamed, so a program polling for the file never reads it
    // half written. The temporary stream closes at the end of its statement, before the rename.
    const std::string tmp = portFile + ".tmp";
    std::ofstream(tmp) << port << "\n";
    std::rename(tmp.c_str(), portFile.c_str());
  }
  // Prints the bound port, which differs from the one in --listen when that was 0; endl flushes it
  // at once to a waiting parent process.
  std::cout << "listening on " << options.host << ":" << port << std::endl;
  std::thread watcher([&] {
    int sig = 0;
    // sigwait takes the blocked signal as a plain return, so stop() runs in an ordinary thread and
    // not in a signal handler, where few calls are allowed.
    sigwait(&stopSignals, &sig);
    server.stop();
  });
  watcher.detach();
  server.serve();
  std::cout << "stopped" << std::endl;
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"nutmeg-services: the game's back end, and the studio's tools for it"};
  // Exactly one subcommand is given, so at most one of the parsed() tests below holds.
  app.require_subcommand(1);
  std::string postgres = "host=127.0.0.1 port=5432 dbname=nutmeg user=nutmeg";
  std::string clickhouse = "http://127.0.0.1:8123";
  // A value on the command line wins over the environment variable, which wins over the default
  // above.
  app.add_option("--postgres", postgres, "libpq connection string")
      ->envname("NUTMEG_SERVICES_POSTGRES");
  app.add_option("--clickhouse", clickhouse, "ClickHouse HTTP interface")
      ->envname("NUTMEG_SERVICES_CLICKHOUSE");

  auto* serveCmd = app.add_subcommand("serve", "Serve the protocol");
  std::string listen = "127.0.0.1:8080", portFile;
  int threads = 8;
  long long sessionHours = 24;
  serveCmd->add_option("--listen", listen, "HOST:PORT (port 0: a free one)");
  serveCmd->add_option("--threads", threads, "worker threads")->check(CLI::Range(1, 256));
  serveCmd->add_option("--session-hours", sessionHours, "hours a session lasts")
      ->check(CLI::Range(1, 720));
  serveCmd->add_option("--port-file", portFile, "write the port here once listening");
  // Only the certificate and key are filled here; serve() sets host, port and threads, and the
  // limit on request size keeps its default.
  services::ListenOptions tls;
  serveCmd->add_option("--certificate", tls.certificate, "PEM certificate: speak https")
      ->check(CLI::ExistingFile);
  serveCmd->add_option("--key", tls.key, "PEM private key of the certificate")
      ->check(CLI::ExistingFile);

  auto* switchCmd = app.add_subcommand("switch", "Set a remote switch");
  // Shared by several subcommands, which is harmless as only one of them runs.
  std::string name, valueText;
  switchCmd->add_option("name", name)->required();
  switchCmd->add_option("value", valueText, "true or false")
      ->required()
      ->check(CLI::IsMember({"true", "false"}));

  auto* settingCmd = app.add_subcommand("setting", "Set a remote setting (a JSON scalar)");
  settingCmd->add_option("key", name)->required();
  settingCmd->add_option("value", valueText, "4, true, \"text\"")->required();

  auto* messageCmd = app.add_subcommand("message", "Send a message to every install");
  std::string from = "studio", data = "{}";
  int days = 7;
  messageCmd->add_option("--from", from);
  messageCmd->add_option("--data", data, "a JSON object");
  messageCmd->add_option("--days", days, "days it waits for installs")->check(CLI::Range(1, 365));

  auto* crashesCmd = app.add_subcommand("crashes", "List the latest crash reports");
  int limit = 20;
  bool full = false;
  crashesCmd->add_option("--limit", limit)->check(CLI::Range(1, 10000));
  crashesCmd->add_flag("--full", full, "print each report's text");

  auto* eventsCmd = app.add_subcommand("events", "Count the analytics events held");
  eventsCmd->add_option("--name", name, "of this name only");

  // Returns from main on wrong arguments and on --help, so the ranges checked above hold from here
  // on.
  CLI11_PARSE(app, argc, argv);
  // Hours become seconds: the default 24 is passed as 86400.
  if (serveCmd->parsed())
    return serve(listen, postgres, clickhouse, threads, sessionHours * 3600, portFile, tls);
  try {
    // Handled before PostgresStore is made, so counting events needs ClickHouse alone. Without
    // --name the name is empty and all events are counted.
    if (eventsCmd->parsed()) {
      std::cout << services::EventStore(clickhouse).count(name) << "\n";
      return 0;
    }
    services::PostgresStore store(postgres, 1);
    // Lets these commands run against a new database before the server has ever started.
    store.createSchema();
    if (switchCmd->parsed()) {
      if (!::protocol::isPlainLine(name)) throw std::invalid_argument("not a switch name: " + name);
      // The option's check admits just "true" and "false", so anything other than "true" here is
      // "false".
      store.setSwitch(name, valueText == "true");
    } else if (settingCmd->parsed()) {
      const nlohmann::json v = nlohmann::json::parse(valueText, nullptr, false);
      // 4, true and "text" with its JSON quotes pass; a bare word is not JSON and is refused, as
      // are arrays and objects. Null needs its own test because is_primitive accepts it.
      if (v.is_discarded() || !v.is_primitive() || v.is_null())
        throw std::invalid_argument("setting " + name + ": '" + valueText +
                                    "' is not a JSON boolean, number or string");
      if (!::protocol::isPlainLine(name)) throw std::invalid_argument("not a setting key: " + name);
      store.setSetting(name, v);
    } else if (messageCmd->parsed()) {
      const nlohmann::json d = nlohmann::json::parse(data, nullptr, false);
      // Text such as [1] or 4 parses but is refused, since the data must be an object.
      if (d.is_discarded() || !d.is_object())
        throw std::invalid_argument("--data: '" + data + "' is not a JSON object");
      if (!::protocol::isPlainLine(from)) throw std::invalid_argument("--from: not a name");
      std::cout << store.sendMessage(from, d, days) << "\n";
    } else if (crashesCmd->parsed()) {
      for (const auto& r : store.crashReports(static_cast<size_t>(limit))) {
        std::cout << r.received << "  " << r.reportId << "  " << r.buildId << "  " << r.installId
                  << "\n";
        if (full) std::cout << r.report << "\n";
      }
    }
  } catch (const std::exception& e) {
    // A refused value and a database failure both end here with exit code 1. The checks throw
    // before the store's setter is called, so a refused value leaves the old one in place.
    std::cerr << "nutmeg-services: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
