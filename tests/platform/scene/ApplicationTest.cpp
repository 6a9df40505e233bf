/*
 * Tests the application object: run() calls the launch hook once and turns its answer into a
 * return value, and device language codes map to language constants. App is a minimal subclass
 * whose hook counts its calls and returns the bool it was built with.
 */
#include "pf/scene/Application.h"

#include "pf/scene/Director.h"

#include <gtest/gtest.h>

namespace {

class App : public pf::Application {
public:
    explicit App(bool launches) : m_launches(launches) {}
    bool applicationDidFinishLaunching() override
    {
        ++launched;
        return m_launches;
    }
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}
    int launched = 0;

private:
    bool m_launches;
};

TEST(Application, RunCallsTheLaunchStepAndIsShared)
{
    App ok(true);
    EXPECT_EQ(pf::Application::sharedApplication(), &ok);
    EXPECT_EQ(ok.run(), 0);
    EXPECT_EQ(ok.launched, 1);
    ok.setAnimationInterval(1.0 / 30.0);
    EXPECT_DOUBLE_EQ(pf::Director::shared()->getAnimationInterval(), 1.0 / 30.0);
    EXPECT_EQ(ok.getTargetPlatform(), pf::kTargetAndroid);
    {
        App failing(false);
        EXPECT_EQ(failing.run(), -1);
    }
    // The inner App has been destroyed, and the shared pointer is now null; it does not go back to
    // ok, which is still alive.
    EXPECT_EQ(pf::Application::sharedApplication(), nullptr);
}

TEST(Application, LanguageFromTheDeviceCode)
{
    App app(true);
    EXPECT_EQ(app.getCurrentLanguage(), pf::kLanguageEnglish) << "English by default";
    const struct {
        const char* code;
        pf::LanguageType language;
    } cases[] = {
        {"fr", pf::kLanguageFrench},  {"de", pf::kLanguageGerman},     {"es", pf::kLanguageSpanish},
        {"it", pf::kLanguageItalian}, {"pt", pf::kLanguagePortuguese}, {"ru", pf::kLanguageRussian},
        {"nl", pf::kLanguageOther},
    };
    // The code is set through a static call, yet the existing app sees each change. "nl" maps to
    // the catch-all constant, while the raw code still reads back as "nl".
    for (const auto& c : cases) {
        pf::Application::setLanguage(c.code);
        EXPECT_EQ(app.getCurrentLanguage(), c.language) << c.code;
        EXPECT_EQ(pf::Application::getCurrentLanguageCode(), c.code);
    }
}

} // namespace
