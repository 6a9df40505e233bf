/*
 * Tracks the current application object and answers device queries from fixed or test-set values.
 * The language code is one string shared by the whole process, which getCurrentLanguage maps to an
 * enum value through a table. The animation interval is passed on to the director, which is
 * created if needed.
 */
#include "pf/scene/Application.h"

#include "pf/scene/Director.h"
#include "pf/test/Harness.h"

#include <map>

namespace pf {

namespace {

Application* s_application = nullptr;

std::string s_languageCode = "en";

std::string& languageCode()
{
    return s_languageCode;
}

} // namespace

Application* Application::sharedApplication()
{
    return s_application;
}

Application::Application()
{
    s_application = this;
}

Application::~Application()
{
    // An older application destroyed after a newer one was constructed must leave the newer one's
    // pointer in place.
    if (s_application == this) s_application = nullptr;
}

int Application::run()
{
    return applicationDidFinishLaunching() ? 0 : -1;
}

void Application::setAnimationInterval(double interval)
{
    Director::shared()->setAnimationInterval(interval);
}

LanguageType Application::getCurrentLanguage()
{
    static const std::map<std::string, LanguageType> kLanguages = {
        {"en", kLanguageEnglish},  {"zh", kLanguageChinese},   {"fr", kLanguageFrench},     {"it", kLanguageItalian},
        {"de", kLanguageGerman},   {"es", kLanguageSpanish},   {"ru", kLanguageRussian},    {"ko", kLanguageKorean},
        {"ja", kLanguageJapanese}, {"hu", kLanguageHungarian}, {"pt", kLanguagePortuguese}, {"ar", kLanguageArabic},
    };
    auto it = kLanguages.find(languageCode());
    // Codes must match a table key exactly: "fr" gives kLanguageFrench, while "fr-CA" or "nl"
    // gives kLanguageOther.
    return it == kLanguages.end() ? kLanguageOther : it->second;
}

TargetPlatform Application::getTargetPlatform()
{
    return kTargetAndroid;
}

std::string Application::getCurrentLanguageCode()
{
    return languageCode();
}

void Application::setLanguage(const std::string& code)
{
    languageCode() = code;
    SingletonRegistry::add(&s_languageCode, SingletonRegistry::kSeams, [] { languageCode() = "en"; });
}

} // namespace pf
