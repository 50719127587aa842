/*
 * Takes a server address from the node's ip list, checks its spelling and stores it for the
 * network side. The check comes before the store, so a refused address leaves the previous one in
 * place. It looks only at the text, without a name lookup, and accepts whatever fits one of three
 * forms.
 */
#include "nodes/multi_user.h"

#include <cctype>
#include <string_view>

#include "core/debug_log.h"
#include "core/editor_hooks.h"


MultiUser::MultiUser() {
  setFields(&ip);
}

void MultiUser::update() {
  if (ip.value.count == 0) return;
  const String& first = ip.value[0];
  if (!isServerAddressSyntax(first)) {
    appendDebugLog("multi-user server address refused: not a host name or address");
    return;
  }
  // Stored before the socket layer starts, so the address stays set even when that start fails.
  multiUserServerAddress = first;
  if (!startSocketLayer()) return;
  appendDebugLog(String("getIPAddress ok ") + multiUserServerAddress);
}

namespace {

constexpr std::size_t kMaxHostNameLength = 253;
constexpr std::size_t kMaxLabelLength = 63;
// Six four-digit groups with their colons take 30 characters, and a dotted IPv4 tail takes up to
// 15 more.
constexpr std::size_t kMaxIpv6Length = 45;

bool isAlnum(char c) {
  // The cast matters because passing a negative char to the cctype functions is undefined.
  return std::isalnum(static_cast<unsigned char>(c)) != 0;
}

bool isDigits(std::string_view text) {
  if (text.empty()) return false;
  for (char c : text)
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  return true;
}

// Calls visit for each dot-separated part; stops and answers false at the first
// part visit refuses.
template <class Visit>
bool eachLabel(std::string_view text, Visit visit) {
  std::size_t start = 0;
  for (;;) {
    const std::size_t dot = text.find('.', start);
    // Empty parts are visited as well: "a..b" yields an empty middle label and "a." an empty last
    // one, which the visitors here refuse.
    const std::string_view label = text.substr(start, dot == std::string_view::npos ? dot : dot - start);
    if (!visit(label)) return false;
    if (dot == std::string_view::npos) return true;
    start = dot + 1;
  }
}

bool isIpv4(std::string_view text) {
  int parts = 0;
  const bool ok = eachLabel(text, [&](std::string_view part) {
    ++parts;
    // The order protects stoi: it only sees one to three digits, so it cannot throw.
    return isDigits(part) && part.size() <= 3 && std::stoi(std::string(part)) <= 255;
  });
  return ok && parts == 4;
}

bool isHostName(std::string_view text) {
  if (text.empty() || text.size() > kMaxHostNameLength) return false;
  bool allNumeric = true;
  const bool ok = eachLabel(text, [&](std::string_view label) {
    if (label.empty() || label.size() > kMaxLabelLength) return false;
    if (label.front() == '-' || label.back() == '-') return false;
    for (char c : label)
      if (!isAlnum(c) && c != '-') return false;
    allNumeric = allNumeric && isDigits(label);
    return true;
  });
  // An all-numeric name would be read as an address: it must be a valid one.
  return ok && !allNumeric;
}

bool isIpv6(std::string_view text) {
  if (text.size() < 2 || text.size() > kMaxIpv6Length) return false;
  int colons = 0;
  for (char c : text) {
    if (c == ':')
      ++colons;
    else if (!std::isxdigit(static_cast<unsigned char>(c)) && c != '.')
      return false;
  }
  // The shortest form, "::", has two colons; eight full groups have seven.
  if (colons < 2 || colons > 7 || text.find(":::") != std::string_view::npos) return false;
  const std::size_t lastColon = text.rfind(':');
  const std::string_view tail = text.substr(lastColon + 1);
  return tail.find('.') == std::string_view::npos || isIpv4(tail);
}

}  // namespace

bool isServerAddressSyntax(const String& text) {
  const std::string_view view(text.text(), std::size_t(text.length()));
  // String carries its own length, so a zero byte inside it would make readers that stop at zero
  // see a shorter address than the one checked.
  if (view.find('\0') != std::string_view::npos) return false;
  return isIpv4(view) || isHostName(view) || isIpv6(view);
}
