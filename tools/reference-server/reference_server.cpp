#include "tools/reference-server/reference_server.h"

#include <httplib.h>

#include <atomic>
#include <string>

#include "tools/reference-server/city_catalogue.h"
#include "tools/reference-server/request_log.h"
#include "tools/reference-server/session_registry.h"
#include "tools/reference-server/update_answer.h"

namespace pelmorand::reference_server {
namespace {

constexpr char kLoopback[] = "127.0.0.1";

// Headers that the HTTP library adds to a request for its own bookkeeping.
bool IsLibraryHeader(const std::string& name) {
  return name == "REMOTE_ADDR" || name == "REMOTE_PORT" || name == "LOCAL_ADDR" ||
         name == "LOCAL_PORT";
}

std::string DescribeRequest(int number, const httplib::Request& request) {
  std::string entry = "--- request " + std::to_string(number) + "\n";
  entry += request.method + " " + request.path + " " + request.version + "\n";
  for (const auto& [name, value] : request.headers) {
    if (!IsLibraryHeader(name)) {
      entry += name + ": " + value + "\n";
    }
  }
  entry += "\n" + request.body + "\n";
  return entry;
}

std::string DescribeAnswer(int number, const httplib::Response& response) {
  std::string entry =
      "--- answer " + std::to_string(number) + ": " + std::to_string(response.status);
  for (const char* name : {"Location", "ServerMSG", "sessionId"}) {
    if (response.has_header(name)) {
      entry += std::string(", ") + name + ": " + response.get_header_value(name);
    }
  }
  entry += ", " + std::to_string(response.body.size()) + " bytes of data\n";
  return entry;
}

// What a response took on the wire, once the HTTP library has written it (compressed, when the
// request asked for it and the content is text), beside what the answer's entry says it holds.
std::string DescribeWire(int number, const httplib::Response& response) {
  const std::string coding = response.get_header_value("Content-Encoding");
  return "--- on the wire " + std::to_string(number) + ": " + std::to_string(response.body.size()) +
         " bytes" + (coding.empty() ? std::string(", plain") : " in " + coding) + "\n";
}

// The request the library's worker thread is answering, so that the line written after the
// response went out names the right one.
thread_local const httplib::Request* requestAnswered = nullptr;
thread_local int numberAnswered = 0;

// The updater takes as the code the characters after "ServerMSG: " up to the next capital C
// anywhere in the headers, so the code carries its own C rather than rely on what follows it.
std::string ServerCodeField(std::string_view code) {
  return std::string(code) + "C";
}

}  // namespace

struct ReferenceServer::State {
  explicit State(ServerOptions serverOptions)
      : options(std::move(serverOptions)),
        catalogue(options.dataFolder),
        log(options.logFile),
        redirectTarget(options.redirectTarget) {}

  void Answer(const httplib::Request& request, httplib::Response& response);
  void AnswerUpdate(const httplib::Request& request, httplib::Response& response);

  ServerOptions options;
  CityCatalogue catalogue;
  RequestLog log;
  std::string redirectTarget;
  SessionRegistry sessions;
  std::atomic<int> requestsReceived{0};
  httplib::Server http;
};

void ReferenceServer::State::Answer(const httplib::Request& request, httplib::Response& response) {
  const int number = ++requestsReceived;
  requestAnswered = &request;
  numberAnswered = number;
  log.Write(DescribeRequest(number, request));
  switch (options.mode) {
    case ServerMode::kUnauthorized:
      response.status = 401;
      break;
    case ServerMode::kServerError:
      response.status = 500;
      response.set_header("ServerMSG", ServerCodeField(server_code::kServerError));
      break;
    case ServerMode::kRedirect:
      if (request.get_header_value("Host") != redirectTarget) {
        response.status = 302;
        response.set_header("Location", redirectTarget);
        break;
      }
      AnswerUpdate(request, response);
      break;
    case ServerMode::kNormal:
      AnswerUpdate(request, response);
      break;
  }
  log.Write(DescribeAnswer(number, response));
}

void ReferenceServer::State::AnswerUpdate(const httplib::Request& request,
                                          httplib::Response& response) {
  const std::string session = sessions.Resolve(SessionCookie(request.get_header_value("Cookie")));
  UpdateAnswer answer;
  sessions.WithDeliveredCities(session, [&](DeliveredCities& delivered) {
    answer = reference_server::AnswerUpdate(request.body, catalogue, delivered);
  });
  response.status = 200;
  // The updater takes the identifier up to the first "." after the marker.
  response.set_header("sessionId", session + ".");
  response.set_header("ServerMSG", ServerCodeField(answer.serverCode));
  response.set_content(answer.body, "text/plain; charset=windows-1252");
}

ReferenceServer::ReferenceServer(ServerOptions options)
    : state_(std::make_unique<State>(std::move(options))) {
  // The updater speaks HTTP/1.0: one request a connection.
  state_->http.set_keep_alive_max_count(1);
  state_->http.set_logger(
      [state = state_.get()](const httplib::Request& request, const httplib::Response& response) {
        if (&request == requestAnswered) {
          state->log.Write(DescribeWire(numberAnswered, response));
        }
      });
  state_->http.Post(
      ".*", [state = state_.get()](const httplib::Request& request, httplib::Response& response) {
        state->Answer(request, response);
      });
}

ReferenceServer::~ReferenceServer() = default;

int ReferenceServer::Bind() {
  const int port =
      state_->options.port == 0
          ? state_->http.bind_to_any_port(kLoopback)
          : (state_->http.bind_to_port(kLoopback, state_->options.port) ? state_->options.port
                                                                        : -1);
  if (port > 0 && state_->redirectTarget.empty()) {
    state_->redirectTarget = "localhost:" + std::to_string(port);
  }
  return port > 0 ? port : -1;
}

bool ReferenceServer::LogIsReady() const {
  return state_->options.logFile.empty() || state_->log.IsOpen();
}

bool ReferenceServer::Serve() {
  return state_->http.listen_after_bind();
}

void ReferenceServer::Stop() {
  state_->http.stop();
}

}  // namespace pelmorand::reference_server
