/*
 * Checks that a scripted desktop stands in for the real one for message boxes, file choosers and
 * the busy pointer, answering from what the test queued and recording each question. Queued
 * answers and choices are used up one per call. Installing null puts another desktop back, and
 * destroying the scripted one brings back the real one.
 */
#include "platform/gui/desktop.h"

#include <gtest/gtest.h>

using namespace hv::gui;

// Guards against a test waiting on a modal window: a scripted desktop answers
// and records, and unscripted questions take the answer that changes nothing.
TEST(ScriptedDesktop, AnswersFromTheScriptThenTheSafeDefault)
{
    ScriptedDesktop script;
    Desktop::install(&script);
    script.answer(Answer::Yes);
    EXPECT_EQ(Desktop::message("Save changes?", Buttons::YesNoCancel, Icon::Question, "Corvena"), Answer::Yes);
    // The queued Yes went to the first question, so YesNoCancel now gets Cancel, YesNo gets No and
    // a plain message gets Ok.
    EXPECT_EQ(Desktop::message("Again?", Buttons::YesNoCancel), Answer::Cancel);
    EXPECT_EQ(Desktop::message("Remove?", Buttons::YesNo), Answer::No);
    EXPECT_EQ(Desktop::message("Done"), Answer::Ok);
    ASSERT_EQ(script.messages().size(), 4);
    EXPECT_EQ(script.messages()[0].title, "Corvena");
    EXPECT_EQ(script.transcript(), "Save changes?\nAgain?\nRemove?\nDone");

    script.chooseNext({"/tmp/a.xml"});
    EXPECT_EQ(Desktop::current().choose(nullptr, {FileRequest::OpenFile, "Open", {}, {}}), QStringList{"/tmp/a.xml"});
    // The queued path went to the open request, so the folder request finds nothing queued and
    // gets no files.
    EXPECT_TRUE(Desktop::current().choose(nullptr, {FileRequest::Folder, "Folder", {}, {}}).isEmpty());

    {
        // The pointer is busy only while this guard lives; leaving the block must clear it.
        BusyPointer busy;
        EXPECT_TRUE(script.busy());
    }
    EXPECT_FALSE(script.busy());
    Desktop::install(nullptr);
    EXPECT_NE(&Desktop::current(), &script);
}

TEST(ScriptedDesktop, ForgetsItselfWhenDestroyed)
{
    {
        ScriptedDesktop script;
        Desktop::install(&script);
    }
    EXPECT_NE(dynamic_cast<RealDesktop *>(&Desktop::current()), nullptr);
}
