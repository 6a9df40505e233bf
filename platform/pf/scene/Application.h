#pragma once
// Base of the app object: launch and background/foreground callbacks, the
// device language and the target platform. The latest constructed
// application is the shared one.

#include <string>

namespace pf {

enum LanguageType {
    kLanguageEnglish = 0,
    kLanguageChinese,
    kLanguageFrench,
    kLanguageItalian,
    kLanguageGerman,
    kLanguageSpanish,
    kLanguageRussian,
    kLanguageKorean,
    kLanguageJapanese,
    kLanguageHungarian,
    kLanguagePortuguese,
    kLanguageArabic,
    kLanguageOther,
};

enum TargetPlatform {
    kTargetWindows,
    kTargetLinux,
    kTargetMacOS,
    kTargetAndroid,
    kTargetIphone,
    kTargetIpad,
};

class Application {
public:
    static Application* sharedApplication();

    Application();
    virtual ~Application();

    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() = 0;
    virtual void applicationWillEnterForeground() = 0;

    // Calls the launch step; 0 when it succeeded. Frames are then stepped by
    // whoever drives the director.
    int run();

    virtual void setAnimationInterval(double interval);
    virtual LanguageType getCurrentLanguage();
    virtual TargetPlatform getTargetPlatform();

    // Two-letter code as the device reports it ("en", "fr", ...).
    static std::string getCurrentLanguageCode();
    // Test hook: the device language; "en" after a reset.
    static void setLanguage(const std::string& code);
};

} // namespace pf
