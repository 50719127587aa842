#include "net/world_list.h"

#include <cstdint>
#include <string>
#include <string_view>

#include "core/debug_log.h"
#include "core/editor_state.h"
#include "core/field_by_name.h"
#include "net/messages.h"
#include "nodes/multi_user.h"
#include "platform/socket.h"
#include "ui/control_panel.h"

OpenWorldList g_openWorlds;
EDITOR_STATE(g_openWorlds)

namespace {

constexpr int kBodyLineReceiveBytes = 2047;
constexpr int kRequestTimeoutMs = 10000;
constexpr const char* kNoWorldsPage = "The Quiltex3d Server is running but no worlds are open.";

std::string_view viewOf(const String& text) {
  return {text.text(), std::size_t(text.length())};
}

String stringOf(std::string_view text) {
  String result;
  result.append(text.data(), unsigned(text.size()));
  return result;
}

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

bool isLetter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

String requestFor(const String& target, std::string_view host) {
  return String("GET ") + target + " HTTP/1.1\r\nHost: " + stringOf(host) + "\r\nUser-Agent: Quiltex3d" +
         "\r\n\r\n\r\n";
}

// Connects and sends the request, logging each step; false (socket closed) on a failure.
bool sendRequest(TcpSocket& socket, std::string_view host, int port, const String& request,
                 const char* sentLine) {
  const ConnectStatus status = socket.connect(std::string(host), port, kRequestTimeoutMs);
  if (status == ConnectStatus::hostNotFound) return false;
  appendDebugLog("gethostbyname ok");
  if (status != ConnectStatus::connected) {
    appendDebugLog("connect(worldSocket, (LPSOCKADDR)&saServer, sizeof(saServer)) ");
    socket.close();
    return false;
  }
  appendDebugLog("connect ok");
  socket.setTimeout(kRequestTimeoutMs);
  if (!socket.sendAll(request.text(), std::size_t(request.length()))) {
    appendDebugLog("send(worldSocket, str.c_str(), str.length, 0)");
    socket.close();
    return false;
  }
  appendDebugLog(sentLine);
  return true;
}

// Whether the reply read so far holds its first body line (a line end after the body start).
bool holdsBodyLine(std::string_view reply) {
  const std::size_t start = replyBodyStart(reply);
  return start != std::string_view::npos && reply.find("\r\n", start) != std::string_view::npos;
}

// Receives until the first body line is in, the peer closes, the time limit passes or 2047
// bytes arrived; false (logged) when nothing was received at all.
bool receiveBodyLineReply(TcpSocket& socket, std::string& reply) {
  char piece[kBodyLineReceiveBytes];
  while (reply.size() < std::size_t(kBodyLineReceiveBytes) && !holdsBodyLine(reply)) {
    const long received = socket.receive(piece, kBodyLineReceiveBytes - reply.size());
    if (received > 0) {
      reply.append(piece, std::size_t(received));
      continue;
    }
    if (!reply.empty()) break;
    appendDebugLog(received == 0 ? "recv() 0" : "recv() INVALID_SOCKET");
    return false;
  }
  return true;
}

// The host part of "scheme://host[:port]/...": the text after "//" up to the next '/' or the end.
std::string_view hostPartOf(std::string_view url) {
  const std::size_t slashes = url.find("//");
  if (slashes == std::string_view::npos) return {};
  const std::size_t start = slashes + 2;
  const std::size_t end = url.find('/', start);
  return url.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
}

// Splits "host:port" (the port defaults to 80); false for a port that is not a number in range.
bool splitHostPort(std::string_view hostPart, std::string_view& host, int& port) {
  const std::size_t colon = hostPart.rfind(':');
  host = hostPart.substr(0, colon);
  port = kHttpPort;
  if (colon == std::string_view::npos) return !host.empty();
  const std::string_view digits = hostPart.substr(colon + 1);
  if (digits.empty() || digits.size() > 5) return false;
  port = 0;
  for (char c : digits) {
    if (!isDigit(c)) return false;
    port = port * 10 + (c - '0');
  }
  return !host.empty() && port > 0 && port < 65536;
}

// The reader of one page of open worlds.
class WorldPageReader {
 public:
  explicit WorldPageReader(std::string_view page) : page_(page) {}

  // Reads one entry into the lists; false (lists untouched) when it does not fit.
  bool readEntry() {
    String url, name, info;
    if (!tag("a")) return false;
    optional([&] { return tag("img"); });
    optional([&] { return closingTag("a"); });
    optional([&] { return tag("br"); });
    if (!symbol('<') || !word("a") || !word("href") || !symbol('=') || !quoted(url) || !pastTagEnd())
      return false;
    skipBlanksAndComments(page_, position_);
    if (!textUpToTag(name, false) || !pastTagEnd()) return false;
    optional([&] { return closingTag("b"); });
    skipBlanksAndComments(page_, position_);
    textUpToTag(info, true);
    optional([&] { return symbol('<') && (symbol('/') || true) && word("br") && pastTagEnd(); });
    g_openWorlds.urls.append(url);
    g_openWorlds.names.append(name);
    g_openWorlds.infos.append(info);
    return true;
  }

 private:
  template <class Item>
  void optional(Item item) {
    const std::size_t saved = position_;
    if (!item()) position_ = saved;
  }

  bool symbol(char c) {
    skipBlanksAndComments(page_, position_);
    if (position_ >= page_.size() || page_[position_] != c) return false;
    ++position_;
    return true;
  }

  // The letters of the word, followed by a character that is no letter, digit or underscore.
  bool word(std::string_view expected) {
    skipBlanksAndComments(page_, position_);
    if (page_.substr(position_, expected.size()) != expected) return false;
    const std::size_t end = position_ + expected.size();
    if (end < page_.size() && isWordChar(page_[end])) return false;
    position_ = end;
    return true;
  }

  bool tag(std::string_view name) { return symbol('<') && word(name) && pastTagEnd(); }
  bool closingTag(std::string_view name) { return symbol('<') && symbol('/') && word(name) && pastTagEnd(); }

  // Just after the next '>' that no letter, digit or underscore follows.
  bool pastTagEnd() {
    for (std::size_t at = page_.find('>', position_); at != std::string_view::npos;
         at = page_.find('>', at + 1)) {
      if (at + 1 >= page_.size() || !isWordChar(page_[at + 1])) {
        position_ = at + 1;
        return true;
      }
    }
    return false;
  }

  bool quoted(String& text) {
    if (!symbol('"')) return false;
    const std::size_t end = page_.find('"', position_);
    if (end == std::string_view::npos) return false;
    text = stringOf(page_.substr(position_, end - position_));
    position_ = end + 1;
    return true;
  }

  // The text up to the next '<' (to the end of the page when toEndAllowed and none follows).
  bool textUpToTag(String& text, bool toEndAllowed) {
    std::size_t end = page_.find('<', position_);
    if (end == std::string_view::npos) {
      if (!toEndAllowed) return false;
      end = page_.size();
    }
    text = stringOf(page_.substr(position_, end - position_));
    position_ = end;
    return true;
  }

  static bool isWordChar(char c) { return isLetter(c) || isDigit(c) || c == '_'; }

  std::string_view page_;
  std::size_t position_ = 0;
};

}  // namespace

void keepFirstWord(String& text) {
  const std::string_view view = viewOf(text);
  std::size_t start = 0;
  skipBlanksAndComments(view, start);
  std::size_t end = start;
  while (end < view.size() && std::uint8_t(view[end]) >= '!') ++end;
  text = stringOf(view.substr(start, end - start));
}

bool isDottedAddress(const String& text) {
  int dots = 0;
  bool digitsInGroup = false;
  for (char c : viewOf(text)) {
    if (isDigit(c)) {
      digitsInGroup = true;
    } else if (c == '.' && digitsInGroup) {
      ++dots;
      digitsInGroup = false;
    } else {
      return false;
    }
  }
  return dots == 3 && digitsInGroup;
}

bool prepareServerAddress(String& serverUrl) {
  keepFirstWord(serverUrl);
  if (isDottedAddress(serverUrl)) {
    multiUserServerAddress = serverUrl;
    return true;
  }
  if (!serverUrl.length()) return false;  // no server given: nothing to turn into an address
  if (!viewOf(serverUrl).starts_with("http://")) serverUrl = String("http://") + serverUrl;
  if (viewOf(serverUrl).ends_with('/')) serverUrl = serverUrl.substring(0, unsigned(serverUrl.length() - 1));
  return false;
}

bool httpGetBodyLine(String& reply, const String& url) {
  const std::string_view hostPart = hostPartOf(viewOf(url));
  std::string_view host;
  int port = kHttpPort;
  if (!splitHostPort(hostPart, host, port)) {
    appendDebugLog(String("no host in ") + url);
    return false;
  }
  TcpSocket socket;
  if (!sendRequest(socket, host, port, requestFor(url, hostPart), "send GET world HTTP ok")) return false;
  std::string received;
  const bool gotReply = receiveBodyLineReply(socket, received);
  socket.close();
  if (!gotReply) return false;
  received = received.substr(0, received.find('\0'));
  appendDebugLog("recv ok");
  std::size_t start = replyBodyStart(received);
  if (start == std::string::npos) start = received.size();
  std::string_view body = std::string_view(received).substr(start);
  const std::size_t lineEnd = body.find("\r\n");
  if (lineEnd != std::string_view::npos && lineEnd > 0) body = body.substr(0, lineEnd);
  reply = stringOf(body);
  return true;
}

bool getWorldsOpenPage(String& page, int port) {
  const String host = multiUserServerAddress;
  TcpSocket socket;
  if (!sendRequest(socket, viewOf(host), port, requestFor(String("http://") + host, viewOf(host)),
                   "send GET HTTP ok"))
    return false;
  M_<char> reply;
  const bool received = receiveMessage(socket, reply);
  socket.close();
  if (!received) return false;
  std::string_view text(reply.data, std::size_t(reply.count));
  text = text.substr(0, text.find('\0'));
  const std::size_t blankLine = text.find("\r\n\r\n");
  if (blankLine == std::string_view::npos) return false;
  std::size_t start = blankLine + 4;
  while (start < text.size() && std::uint8_t(text[start]) <= ' ') ++start;
  page.append(text.data() + start, unsigned(text.size() - start));
  appendDebugLog("downloaded getWorldsOpenPage");
  return true;
}

int readWorldEntries(const String& page) {
  g_openWorlds.urls.resize(0);
  g_openWorlds.names.resize(0);
  g_openWorlds.infos.resize(0);
  if (page.length() == 0) return -1;
  WorldPageReader reader(viewOf(page));
  int count = 0;
  while (reader.readEntry()) ++count;
  if (count == 0 && page == kNoWorldsPage) return -2;
  return count;
}

int parseWorldList(String& page, String& serverUrl, int sessionPort) {
  g_openWorlds.urls.resize(0);
  g_openWorlds.names.resize(0);
  g_openWorlds.infos.resize(0);
  if (!prepareServerAddress(serverUrl)) {
    String host;
    if (httpGetBodyLine(host, serverUrl + "/qltx_server.php")) {
      if (isServerAddressSyntax(host))
        multiUserServerAddress = host;
      else
        appendDebugLog("session server address refused: not a host name or address");
    }
  }
  getWorldsOpenPage(page, sessionPort);
  return readWorldEntries(page);
}

bool fetchOpenWorlds(Node& settings, M_<WorldListEntry>& worlds, String& status, int port) {
  auto* serverUrl = typedField<String, Single>(&settings, "serverUrl");
  if (!serverUrl) {
    status = "no world list: the settings name no server";
    return false;
  }
  String page;
  const int found = parseWorldList(page, serverUrl->value, port);
  for (int i = 0; i < g_openWorlds.urls.count; ++i)
    worlds.append({g_openWorlds.names[unsigned(i)], g_openWorlds.infos[unsigned(i)], g_openWorlds.urls[unsigned(i)]});
  if (found == -2) status = page;
  if (found == -1) status = "no world list: the session server sent no page";
  return found >= 0;
}

bool fetchOpenWorldsForPanel(Node& settings, M_<WorldListEntry>& worlds, String& status) {
  return fetchOpenWorlds(settings, worlds, status);
}
