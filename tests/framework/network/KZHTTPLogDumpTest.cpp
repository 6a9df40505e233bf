/*
 * Fixes the text KZHTTPLogDump produces for logs. redactSecrets must swap the values of
 * secret-named fields for a marker and leave the rest unchanged, and call and response must put
 * text treated the same way between banner lines.
 */
#include "network/KZHTTPLogDump.h"

#include <gtest/gtest.h>

using kz::KZHTTPLogDump;

namespace {

TEST(KZHTTPLogDump, SecretValuesAreHiddenInFormsAndJson)
{
    // In the json members row the accessToken value holds an escaped quote, so hiding must run on
    // to the closing one; stopping at the first would leave the x in the log. The spaces around
    // the colon after fbToken must survive.
    struct Case {
        const char* name;
        const char* text;
        const char* expected;
    } cases[] = {
        {"form pairs", "method=push&appid=7&token=s3cr3t", "method=push&appid=7&token=<hidden>"},
        {"first pair", "key=APIKEY123&vapi=2&nid=42", "key=<hidden>&vapi=2&nid=42"},
        {"names that only end like a secret", "monkey=banana&tokenizer=x", "monkey=banana&tokenizer=x"},
        {"json members", "{\"accessToken\":\"EAAB\\\"x\",\"id\":3,\"fbToken\" : \"zz\"}",
         "{\"accessToken\":\"<hidden>\",\"id\":3,\"fbToken\" : \"<hidden>\"}"},
        {"json inside a form value", "params=%7B%22accessToken%22%3A%22EAAB%22%2C%22n%22%3A1%7D&token=t",
         "params=%7B%22accessToken%22%3A%22<hidden>%22%2C%22n%22%3A1%7D&token=<hidden>"},
        {"a number is no secret text", "{\"key\":5}", "{\"key\":5}"},
        {"nothing secret", "uid=1&did=2", "uid=1&did=2"},
        {"empty", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.expected, KZHTTPLogDump::redactSecrets(c.text));
    }
}

TEST(KZHTTPLogDump, DumpsAreFramedWithSecretsHidden)
{
    EXPECT_EQ("======= Call =======\nm=a&token=<hidden>\n====================", KZHTTPLogDump::call("m=a&token=abc"));
    EXPECT_EQ("======= Response =======\n{\"token\":\"<hidden>\",\"auid\":\"9\"}\n====================",
              KZHTTPLogDump::response("{\"token\":\"t0k\",\"auid\":\"9\"}"));
}

} // namespace
