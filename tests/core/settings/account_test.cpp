/*
 * Loads settings from a made-up environment and, in some cases, a real configuration file, then
 * checks what accountConfigured says of them. One file with all three keys is written first and
 * shared by the cases, which choose whether to read it. Both the yes or no and the full text of
 * the line are compared.
 */
#include "core/settings/account.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <map>

// The settings are read as the window reads them, the file's under the environment's, and the keys the chosen
// API needs decide; the answer names the keys, never their values.
TEST(AccountConfigured, TheKeysTheChosenApiNeeds) {
  QTemporaryDir dir;
  const QString config = dir.filePath("trovadex.conf");
  QFile file(config);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("[ebay]\nappId = FILE-APP-31\ncertId = FILE-CERT-32\nauthToken = FILE-TOKEN-33\n");
  // Closed before the cases run, so that everything buffered is on disk when loadSettings is given
  // the path.
  file.close();
  file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);

  using Environment = std::map<std::string, std::string>;
  struct Case {
    const char* name;
    Environment environment;
    bool withFile;
    bool configured;
    const char* line;
  };
  const Case cases[] = {
      {"browse, both keys",
       {{"TROVADEX_APP_ID", "APP-11"}, {"TROVADEX_CERT_ID", "CERT-12"}},
       false,
       true,
       "trovadex: an eBay account is configured for the Browse API."},
      {"browse, no secret",
       {{"TROVADEX_APP_ID", "APP-11"}, {"TROVADEX_AUTH_TOKEN", "TOKEN-13"}},
       false,
       false,
       "trovadex: no eBay account is configured for the Browse API: TROVADEX_CERT_ID (certId under [ebay]) is "
       "empty."},
      {"nothing",
       {},
       false,
       false,
       "trovadex: no eBay account is configured for the Browse API: TROVADEX_APP_ID (appId under [ebay]) and "
       "TROVADEX_CERT_ID (certId under [ebay]) are empty."},
      {"trading, the token",
       {{"TROVADEX_API", "trading"}, {"TROVADEX_AUTH_TOKEN", "TOKEN-13"}},
       false,
       true,
       "trovadex: an eBay account is configured for the Trading API."},
      {"trading, no token",
       {{"TROVADEX_API", "trading"}, {"TROVADEX_APP_ID", "APP-11"}, {"TROVADEX_CERT_ID", "CERT-12"}},
       false,
       false,
       "trovadex: no eBay account is configured for the Trading API: TROVADEX_AUTH_TOKEN (authToken under [ebay]) "
       "is empty."},
      {"the file's keys", {}, true, true, "trovadex: an eBay account is configured for the Browse API."},
      {"an empty variable wins over the file",
       {{"TROVADEX_APP_ID", ""}},
       true,
       false,
       "trovadex: no eBay account is configured for the Browse API: TROVADEX_APP_ID (appId under [ebay]) is "
       "empty."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Stands in for the process environment. An unset variable gives nullopt and lets the file's
    // value through, while one set to empty text gives an empty string that counts as set. In the
    // last case that hides FILE-APP-31 but not the file's certId, so only the appId is reported as
    // empty.
    const auto lookup = [&](const char* name) -> std::optional<std::string> {
      const auto found = c.environment.find(name);
      if (found == c.environment.end()) return std::nullopt;
      return found->second;
    };
    // A path that does not exist plays the part of a user without a configuration file.
    const Settings settings =
        loadSettings(lookup, c.withFile ? config.toStdString() : "/nonexistent/trovadex.conf", "/");
    const AccountAnswer answer = accountConfigured(settings);
    EXPECT_EQ(answer.configured, c.configured);
    // Comparing the whole line also catches a key's value slipping into it.
    EXPECT_EQ(answer.line, c.line);
  }
}
