// The program's string table as its user must read it, written out here apart from the resource
// script, so that the tests of the table and of the platforms' string loading check against it.
#pragma once

#include <cstdint>
#include <string_view>

namespace resources {

struct ProgramText {
  uint32_t id;
  std::u16string_view text;
};

// In identifier order.
inline constexpr ProgramText kProgramTexts[] = {
    {40084, u"Error!"},
    {40085, u"Cannot Update.\n\nPlease check your Internet Connection."},
    {40086, u"Error opening your Internet connection"},
    {40088, u"Error with Server URL"},
    {40089, u"Error opening Request"},
    {40090, u"Error sending Request to Server"},
    {40091, u"Redirection with no new location"},
    {40092, u"Error with redirected URL"},
    {40093, u"Access to the secured http site is denied!"},
    {40094, u"Server Error"},
    {40095, u"Please try again later.\n\nIf the problem persist please contact support."},
    {40096, u"Invalid Request"},
    {40098, u"Please contact support."},
    {40099, u"Requested City not available"},
    {40100, u"No updates found in the server."},
    {40102, u"Can't read update cities data!"},
};

}  // namespace resources
