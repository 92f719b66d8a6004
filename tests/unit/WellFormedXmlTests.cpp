#include "WellFormedXml.h"

#include <gtest/gtest.h>

TEST(WellFormedXml, CompleteDocumentsOnly)
{
    const std::pair<const char*, bool> cases[] = {
        {"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<A x=\"1\">\r\n  <B/>\r\n</A>\r\n", true},
        {"<A/>", true},
        {"<A></A>", true},
        {"<A><B/></A >", true},
        {"<A", false},
        {"<A><B/>", false},
        {"<A><B x=\"1\"/></A", false},
        {"<A>text", false},
        {"", false},
        {"plain text", false},
    };
    for (const auto& [text, complete] : cases)
        EXPECT_EQ(WellFormedXml::parse(juce::String(text)) != nullptr, complete) << text;
}
