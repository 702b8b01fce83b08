#include "temp_home.h"

#include "storage/Links.h"
#include "storage/UpdateCache.h"
#include "storage/UpdateChecker.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <sys/wait.h>

namespace vantrel
{
namespace
{

using test::ScopedEnv;
using test::TempHome;

// Links a version document, a redirect or a hand-edited cache file could carry.
const char* const kHostileLinks[] = {
    "https://x.example/\"$(touch /tmp/vantrel-pwned)\"",
    "https://x.example/$(touch${IFS}f)",
    "https://x.example/`id`",
    "https://x.example/a;id",
    "https://x.example/a'b",
    "https://x.example/a\nb",
    "https://x.example/a\rb",
    "https://x.example/a b",
    "https://x.example/a\tb",
    "https://x.example/\xc3\xa9",
    "https://\xc3\xa9.example/",
    "https://x.example/a|b",
    "https://x.example/a>b",
    "https://x.example/a\\b",
    "https://x.example/a!b",
    "https://x.example/(a)",
    "https://x.example/a*b",
    "https://x.example/%zz",
    "https://x.example/%4",
    "https://x.example/a[1]",
    "javascript:alert(1)",
    "HTTPS://x.example/",
    "http://x.example/",
    "file:///etc/passwd",
    "https://",
    "https:///path",
    "https://:443/",
    "https://-x.example/",
    "https://x.example:/",
    "https://x.example:123456/",
    "https://user@x.example/",
    "https://x.example@evil.example/",
    " https://x.example/",
    "https://x.example/\x01",
    "",
};

const char* const kGoodLinks[] = {
    "https://vantrel.example/download",
    "https://vantrel.example",
    "https://vantrel.example:8443/get/0.1.2?os=linux&arch=x86-64#top",
    "https://a-b.example/a_b~c/%20d,e+f=g@h",
    "https://[2001:db8::1]/v.json",
    "https://192.0.2.1/",
};

TEST(Links, OnlyPlainHttpsAddressesPassTheRule)
{
    for (const char* link : kHostileLinks)
        EXPECT_FALSE(Links::isOpenable(juce::String::fromUTF8(link))) << link;
    for (const char* link : kGoodLinks)
        EXPECT_TRUE(Links::isOpenable(link)) << link;
    EXPECT_TRUE(Links::isOpenable(UpdateCheck::Settings::downloadPage()));

    const juce::String longest =
        "https://x.example/" + juce::String::repeatedString("a", Links::kMaxLength - 18);
    EXPECT_TRUE(Links::isOpenable(longest));
    EXPECT_FALSE(Links::isOpenable(longest + "a")) << "a link too long is refused, never cut";
}

// A hostile link never gets in: not from the document, not from the cache file, not
// to the download button, not to the opener.
TEST(Links, AHostileLinkIsRefusedAtEveryLayer)
{
    TempHome home;
    const auto file = UpdateCheck::Settings().cacheFile();
    for (const char* raw : kHostileLinks)
    {
        const auto link = juce::String::fromUTF8(raw);
        auto* news = new juce::DynamicObject();
        news->setProperty("id", "n");
        news->setProperty("text", "t");
        news->setProperty("url", link);
        news->setProperty("ends", "2099-01-01");
        auto* doc = new juce::DynamicObject();
        doc->setProperty("version", "9.0.0");
        doc->setProperty("downloadUrl", link);
        doc->setProperty("news", juce::var(news));
        const auto text = juce::JSON::toString(juce::var(doc), true).toStdString();

        const auto result = UpdateCheck::applyDocument({}, text, "0.1.1", 1);
        ASSERT_EQ(result.remoteVersion, "9.0.0") << text;
        EXPECT_EQ(result.downloadUrl, "") << raw;
        EXPECT_EQ(result.newsUrl, "") << raw;

        UpdateCheck::Cache edited = result;
        edited.downloadUrl = edited.newsUrl = link; // written by hand, past the document's check
        auto object = edited.toVar();
        file.getParentDirectory().createDirectory();
        ASSERT_TRUE(file.replaceWithText(juce::JSON::toString(object)));
        const auto loaded = UpdateCheck::loadCache(file);
        EXPECT_EQ(loaded.downloadUrl, "") << raw;
        EXPECT_EQ(loaded.newsUrl, "") << raw;

        EXPECT_EQ(UpdateCheck::downloadAddress(edited), UpdateCheck::Settings::downloadPage()) << raw;
        EXPECT_FALSE(Links::open(link)) << raw;
    }
}

// The real opener path, with an xdg-open of the test's own first on PATH that writes
// down the arguments it was given.
TEST(Links, TheOpenerGetsTheLinkAsItsOneArgumentAndLeavesNoZombie)
{
    TempHome home;
    const auto bin = home.home().getChildFile("bin");
    const auto record = home.home().getChildFile("argv.txt");
    ASSERT_TRUE(bin.createDirectory());
    const auto stub = bin.getChildFile("xdg-open");
    // Each argument ends in a NUL byte; the file is written whole, then renamed into place.
    ASSERT_TRUE(stub.replaceWithText(
        "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\0' \"$a\"; done > \"" + record.getFullPathName() +
            ".part\"\nmv \"" + record.getFullPathName() + ".part\" \"" + record.getFullPathName() + "\"\n",
        false, false, "\n"));
    ASSERT_TRUE(stub.setExecutePermission(true));
    ScopedEnv path("PATH", (bin.getFullPathName() + ":/usr/bin:/bin").toRawUTF8());

    const juce::String link = "https://vantrel.example:8443/get/0.1.2?os=linux&arch=x86-64&q=%22a%20b%22#top";
    ASSERT_TRUE(Links::open(link));

    // The opener is not waited for: its record appears a moment later.
    for (int i = 0; i < 500 && !record.existsAsFile(); ++i)
        juce::Thread::sleep(10);
    ASSERT_TRUE(record.existsAsFile());
    juce::MemoryBlock data;
    ASSERT_TRUE(record.loadFileAsData(data));
    const std::string argv(static_cast<const char*>(data.getData()), data.getSize());
    EXPECT_EQ(argv, link.toStdString() + '\0') << "exactly one argument, byte for byte the link";

    // The middle process was reaped at once and the opener belongs to init: no child is left.
    errno = 0;
    EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);

    EXPECT_FALSE(Links::open("https://x.example/$(id)"));
    juce::Thread::sleep(200);
    record.deleteFile();
    EXPECT_FALSE(Links::open("https://x.example/`id`"));
    juce::Thread::sleep(200);
    EXPECT_FALSE(record.existsAsFile()) << "a refused link never reaches the opener";

    ScopedEnv noOpener("PATH", home.home().getChildFile("nothing").getFullPathName().toRawUTF8());
    EXPECT_FALSE(Links::open(link)) << "no opener on PATH: nothing to start";
}

} // namespace
} // namespace vantrel
