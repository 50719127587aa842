// The POV-Ray movie files: per-frame includes, the .ini, the main .pov with its camera, the
// question after a successful export and POV-Ray's command line.

#include "sceneio/pov_ray_movie.h"

#include <vector>

#include "anim/anim.h"
#include "anim/pov_ray_frames.h"
#include "platform/spawn.h"
#include "tests/sceneio/side_export_fixture.h"
#include "tests/peer_programs.h"

namespace {

// Adds a view of a chosen size and projection to the export fixture, and the main file's text for
// the base name "scene", which therefore appears in the expected includes.
class PovRayMovieTest : public SideExportTest {
 protected:
  ViewCamera camera(int width, int height, bool perspective) {
    ViewCamera view;
    view.width = width;
    view.height = height;
    view.perspective = perspective;
    return view;
  }

  std::string mainText(int frames, const ViewCamera& view) {
    return asStd(povRayMainText(*currentScene, "scene", frames, view));
  }
};

TEST_F(PovRayMovieTest, TheIniNamesTheFrameRangeAndTheMainFile) {
  // Frames count from 0, so 51 of them end at 50.
  EXPECT_EQ(asStd(povRayIniText("scene", 51)),
            "Initial_Frame=0\nFinal_Frame=50\nInput_File_Name=scene.pov\nOutput_File_Type=N");
  // A name with a blank or a comment sign stays one value.
  EXPECT_EQ(asStd(povRayIniText("my scene;x", 2)),
            "Initial_Frame=0\nFinal_Frame=1\nInput_File_Name=\"my scene;x.pov\"\nOutput_File_Type=N");
}

TEST_F(PovRayMovieTest, TheMainFileIncludesTheFrameOfTheClockAndPlacesTheCamera) {
  currentScene->backgroundColor.value = Color3f{.5f, 0, 1};
  // The scene's view is left unchanged here, so this closing transform scales by 1 and neither
  // turns nor moves; both projections share it.
  const std::string tail =
      "\n\ttransform{\n\t\tscale<1,1,1>\n\n\t\trotate<0,0,0>\n\n\t\ttranslate<0,0,0>\n\n\t}\n}\n";
  // POV-Ray's clock runs from 0 to 1 over the frames, so clock*50 yields the numbers 0 to 50 that
  // name the includes. With a width of 1, the height 600/800 keeps the picture's proportions.
  EXPECT_EQ(
      mainText(51, camera(800, 600, true)),
      "background { color rgb<.5,0,1>}\nunion{\n\t#include concat(\"scene\", str(clock*50,0,0), \".inc\")" +
          tail +
          "camera {perspective  location vlocation look_at vlook_at sky vsky right<1,0,0> angle zangle "
          "up<0,600/800,0> scale vscale}\nglobal_settings {max_trace_level 5}\n");
  // No frames means a single include without a number. The orthographic view fixes the height at 2
  // and widens by 800/600, about 2.67.
  EXPECT_EQ(mainText(0, camera(800, 600, false)),
            "background { color rgb<.5,0,1>}\nunion{\n\t#include \"scene.inc\"" + tail +
                "camera {orthographic  location vlocation look_at vlook_at sky vsky right<800/600*2,0,0> "
                "up<0,2,0> scale vscale}\nglobal_settings {max_trace_level 5}\n");
}

TEST_F(PovRayMovieTest, AnAnimationGivesOneIncludePerFrameAndTheQuestionNamesThem) {
  addModel(colours("skin", 3).get(), {trianglePart("a")});
  std::vector<int> shown;
  PovRayFrames frames;
  frames.count = 3;
  frames.showFrame = [&](int m) { shown.push_back(m); };
  frames.movieName = "scene.mp4";
  // The answer must be queued before the export, which asks its question at the end; No leaves the
  // .ini unopened.
  messages.queueAnswer(answerNo);
  const String model = (folder + "/scene.qltx").c_str();
  ASSERT_TRUE(exportPovRayMovie(*currentScene, model, frames));
  // Each frame is shown once and in order, since an include holds the scene as it stands at that
  // moment.
  EXPECT_EQ(shown, (std::vector<int>{0, 1, 2}));
  for (const char* file : {"scene0.inc", "scene1.inc", "scene2.inc", "scene.ini", "scene.pov"})
    EXPECT_TRUE(exists(folder + "/" + file)) << file;
  EXPECT_NE(readFile(folder + "/scene2.inc").find("mesh2{"), std::string::npos);
  ASSERT_EQ(messages.requests().size(), 1u);
  EXPECT_EQ(messages.requests()[0].text,
            "scene0.inc ...to scene2.inc\n\nscene.pov\n\nscene.mp4\n\nhave been created.\n\nOpen scene.ini "
            "in Pov-Ray?");
}

TEST_F(PovRayMovieTest, WithoutAnimationOneIncludeAndNoIni) {
  messages.queueAnswer(answerNo);
  // Default frames mean no animation: the include has no number, and the question offers the .pov
  // because there is no .ini.
  ASSERT_TRUE(exportPovRayMovie(*currentScene, (folder + "/still.wrl").c_str(), PovRayFrames{}));
  EXPECT_TRUE(exists(folder + "/still.inc"));
  EXPECT_FALSE(exists(folder + "/still.ini"));
  EXPECT_NE(readFile(folder + "/still.pov").find("#include \"still.inc\""), std::string::npos);
  EXPECT_EQ(messages.requests()[0].text,
            "still.inc\n\nstill.pov\n\nhave been created.\n\nOpen still.pov in Pov-Ray?");
}

TEST_F(PovRayMovieTest, RefusalsAndFailuresAskNothing) {
  // The three calls fail in turn on an empty name, a line break in the name and a folder that does
  // not exist. No answer is queued, as none of them may reach the question.
  EXPECT_FALSE(exportPovRayMovie(*currentScene, "", PovRayFrames{}));
  EXPECT_FALSE(exportPovRayMovie(*currentScene, (folder + "/a\nb.wrl").c_str(), PovRayFrames{}));
  EXPECT_FALSE(exportPovRayMovie(*currentScene, (folder + "/missing/scene.wrl").c_str(), PovRayFrames{}));
  ASSERT_EQ(messages.requests().size(), 3u);
  EXPECT_EQ(messages.requests()[0].text, "Can not create output file name!");
  EXPECT_NE(messages.requests()[1].text.find("line break"), std::string::npos);
  // A result of 0 means that the message begins with these words; the rest of it is not fixed
  // here.
  EXPECT_EQ(messages.requests()[2].text.rfind("Could not write ", 0), 0u);
  for (const MessageRequest& request : messages.requests()) EXPECT_EQ(request.style & messageYesNo, 0u);
}

TEST_F(PovRayMovieTest, PovRayGetsTheFileAsOneArgument) {
  EXPECT_EQ(povRayArguments("scene.ini"), (std::vector<std::string>{"povray", "scene.ini"}));
  // A leading dash would be taken for an option, so the name gets "./" in front. The blank and the
  // semicolon stay inside the one argument, as no shell splits it.
  EXPECT_EQ(povRayArguments("-x; rm y.pov"), (std::vector<std::string>{"povray", "./-x; rm y.pov"}));
}

TEST_F(PovRayMovieTest, AnAnimationOfTwoSecondsAtTwentyFiveStepsHasFiftyOneFrames) {
  Ptr<Anim> anim = new Anim();
  anim->period.value = 2;
  anim->stepsPerSecond.value = 25;
  const PovRayFrames frames = povRayFramesOf(*anim, "movie.mp4");
  // Two seconds of 25 steps make 50 steps, and the frame at the start makes 51. Frame 25 is
  // therefore exactly halfway, at .5 on the slider.
  EXPECT_EQ(frames.count, 51);
  frames.showFrame(25);
  EXPECT_FLOAT_EQ(anim->slider.value, .5f);
}

TEST_F(PovRayMovieTest, PovRayRendersAWrittenScene) {
  REQUIRE_PEER("povray");
  Ptr<ColorEffect> skin = colours("skin", 3);
  // Reflection, iridescence, a model without shadow, an unnamed effect and a scaled view bring the
  // optional parts of the output before POV-Ray's own parser.
  skin->reflection.value = Color3f{.2f, .2f, .2f};
  skin->iridescence.value = .3f;
  Ptr<Quiltex> model = addModel(skin.get(), {trianglePart("a")});
  model->shadow.value = false;
  Ptr<ColorEffect> unnamed = colours("", 3);
  addModel(unnamed.get(), {trianglePart("b", {0, 0, 1})});
  currentScene->viewScale = {.5f, .5f, .5f};
  messages.queueAnswer(answerNo);
  ASSERT_TRUE(exportPovRayMovie(*currentScene, (folder + "/peer.qltx").c_str(), PovRayFrames{}));
  // The main file includes its .inc by bare name, so the command runs inside the folder. -D turns
  // the preview window off, the small picture keeps the run short, and the log is shown if it
  // fails.
  const std::string command = "cd '" + folder + "' && povray -D +W32 +H24 +Opeer.png peer.pov >peer.log 2>&1";
  EXPECT_EQ(std::system(command.c_str()), 0) << readFile(folder + "/peer.log");
  EXPECT_TRUE(exists(folder + "/peer.png")) << readFile(folder + "/peer.log");
}

}  // namespace
