#pragma once
// One operation of the cloud web service: its method name, a JSON parameter
// object and where its reply goes, with the flags that decide whether it is
// kept on disk and whether an identity change drops it.

#include "cloud/KZCloudCallback.h"

#include <json/value.h>

#include <string>

namespace kz {

class KZCloudCall final {
public:
    // Assigned by the cloud client's builders; stored in the queue file.
    enum CallType {
        kCallTypeNone = 0,
        kCallTypeSessionAuth = 2,
        kCallTypeSync = 3,
        kCallTypeRead = 4,
        kCallTypeWrite = 5,
    };

    KZCloudCall(const std::string& method, const Json::Value& params, const KZCloudCallback& callback);
    KZCloudCall(const std::string& method, const Json::Value& params);
    KZCloudCall(const KZCloudCall& other) = default;
    KZCloudCall& operator=(const KZCloudCall& other) = default;

    virtual CallType getType() const;
    virtual void setType(CallType type);
    virtual bool getIsVolatile() const;
    virtual void setIsVolatile(bool isVolatile);
    virtual const std::string& getMethod() const;
    virtual const Json::Value& getParams() const;
    virtual const KZCloudCallback& getCallback() const;
    virtual bool getIsSaved() const;
    virtual void setIsSaved(bool isSaved);
    virtual bool getIsDone() const;

    void markAsDone();

    // "method=<name>" then "&<member>=<escaped value>" in the object's member
    // order; only signed integers, strings and booleans carry a value.
    std::string convertParametersForSingleRequest() const;
    // {"method": ..., "params": ...}
    Json::Value convertParametersForBatchRequest() const;

private:
    CallType type = kCallTypeNone;
    bool isVolatile = true;
    std::string method;
    Json::Value params;
    KZCloudCallback callback;
    bool isSaved = false;
    bool isDone = false;
};

} // namespace kz
