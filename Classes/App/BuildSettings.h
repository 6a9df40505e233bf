#pragma once
// Settings of the build: the store's ids for the app and the analytics
// application id. The cloud platform is chosen beside the cloud connector
// (CLOUD_CONNECTOR_PLATFORM in BCloudConnector.h).

// The product's numeric id in the store, handed to the rating prompt.
constexpr int BIM_APP_STORE_ID = 0;
// The app's package name: the store link of the rating prompt and the
// rewarded-video application id.
constexpr const char* BIM_APP_PACKAGE_NAME = "com.vantelo.tundrabolt";
constexpr const char* VUNGLE_APP_ID = BIM_APP_PACKAGE_NAME;
// The analytics application id.
constexpr int BIM_INSIGHTS_APPLICATION_ID = 140;
