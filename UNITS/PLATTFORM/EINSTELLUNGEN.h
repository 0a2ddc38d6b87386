// User settings: an environment variable, else a line of the configuration
// file $XDG_CONFIG_HOME/kostilo/kostilo.conf (~/.config/kostilo/kostilo.conf),
// else the built-in default.
//
// The file holds lines "schluessel = wert"; blank lines and lines starting
// with '#' are ignored, keys compare without regard to ASCII case, and the
// last line for a key wins.  A file that is missing or cannot be read counts
// as empty, and so does a missing folder (a fresh account has no
// ~/.config/kostilo): nothing is created to read the settings.
#pragma once

#include <optional>
#include <string>
#include <string_view>

// Path of the configuration file (it need not exist).
std::string EINSTELLUNGSDATEI();

// The value of `schluessel` in the configuration file, if the file names it.
std::optional<std::string> EINSTELLUNG_AUS_DATEI(std::string_view schluessel);

// The environment variable `variable` if set and not empty, else the file's
// value for `schluessel`, else `vorgabe`.
std::string EINSTELLUNG(const char* variable, std::string_view schluessel,
                        std::string_view vorgabe);
