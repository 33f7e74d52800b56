// Where Model::standard() finds its coefficient file: HELIUM_COF first and final when set, then
// the package's path, the path beside the running program and the configured path; a file
// found but broken is an error, and nothing found names every path tried. Each test sets
// HELIUM_COF for itself and puts the caller's value back.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "api_support.hpp"
#include "helium/properties.hpp"

namespace helium {
namespace {

using testing::idealGasFile;
using testing::shippedFile;

// Steers the lookup through its two inputs, the variable and the package path given as an
// argument, and checks which file was used or which error came back. The fixture clears the
// variable before each test and restores it afterwards. The environment belongs to the whole
// process, so these tests must not run at the same time in threads of one process. A loaded file
// is recognised by comparing the model's limits with those of a model loaded directly from that
// file; a failure is recognised by its error class and message text.
class CoefficientLookup : public ::testing::Test {
 protected:
  void SetUp() override {
    // The value is copied because the pointer from getenv may not outlive the unsetenv below. A
    // variable set to the empty string is saved too, so TearDown restores it as empty, not as
    // unset.
    if (const char* value = std::getenv("HELIUM_COF")) saved_ = value;
    ::unsetenv("HELIUM_COF");
  }
  void TearDown() override {
    if (saved_) {
      ::setenv("HELIUM_COF", saved_->c_str(), 1);
    } else {
      ::unsetenv("HELIUM_COF");
    }
    std::error_code ignored;
    // In a test that made no broken file the path is empty; the error_code overload then reports
    // through its argument instead of throwing.
    std::filesystem::remove(brokenFile_, ignored);
  }
  static void setVariable(const std::string& value) { ::setenv("HELIUM_COF", value.c_str(), 1); }

  // A file that exists but is no coefficient file.
  std::filesystem::path brokenFile() {
    // The process id keeps test programs running side by side off each other's file. Within one
    // process the path stays the same, so a second call rewrites the same file.
    brokenFile_ = std::filesystem::temp_directory_path() /
                  ("helium-lookup-broken-" + std::to_string(::getpid()) + ".cof");
    // The temporary stream is closed at the end of this statement, so the text is on disk before
    // the path is returned.
    std::ofstream(brokenFile_) << "1.5D+00\nnot a number\n";
    return brokenFile_;
  }

 private:
  std::optional<std::string> saved_;
  std::filesystem::path brokenFile_;
};

bool sameLimits(const FluidLimits& a, const FluidLimits& b) {
  // Exact comparison: equal limits are expected only from reading the same coefficients, so no
  // tolerance is wanted.
  return a.highestTemperatureK == b.highestTemperatureK &&
         a.lowestTemperatureK == b.lowestTemperatureK &&
         a.highestPressureMPa == b.highestPressureMPa &&
         a.highestSaturationTemperatureK == b.highestSaturationTemperatureK &&
         a.highestSaturationPressureMPa == b.highestSaturationPressureMPa;
}

std::filesystem::path besideProgram() {
  // Two parents up from the program, then down: /opt/bin/prog gives /opt/share/helium/HELIUM.COF.
  return std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "share" /
         "helium" / "HELIUM.COF";
}

// Keeps the list's order, so one vector comparison checks order, count and kind together.
std::vector<CoefficientFileSource> sourcesOf(const std::vector<CoefficientFileCandidate>& list) {
  std::vector<CoefficientFileSource> sources;
  for (const CoefficientFileCandidate& c : list) sources.push_back(c.source);
  return sources;
}

TEST_F(CoefficientLookup, CandidatesInOrder) {
  using S = CoefficientFileSource;
  struct Case {
    const char* variable;  // nullptr: unset
    const char* package;
    std::vector<S> sources;
  };
  const Case cases[] = {
      {nullptr, "/pkg/HELIUM.COF", {S::package, S::executable, S::configured}},
      {"/env/HELIUM.COF",
       "/pkg/HELIUM.COF",
       {S::environment, S::package, S::executable, S::configured}},
      {"", "/pkg/HELIUM.COF", {S::package, S::executable, S::configured}},  // empty is unset
      {"/env/HELIUM.COF", "", {S::environment, S::executable, S::configured}},
  };
  for (const Case& c : cases) {
    // The unset branch is needed because an earlier row may have left the variable set.
    if (c.variable)
      setVariable(c.variable);
    else
      ::unsetenv("HELIUM_COF");
    const std::vector<CoefficientFileCandidate> list = standardCoefficientFileCandidates(c.package);
    // Stopping here on a mismatch also protects the loop below: an environment candidate in a row
    // with a null variable would compare a path with a null pointer.
    ASSERT_EQ(sourcesOf(list), c.sources)
        << (c.variable ? c.variable : "unset") << " " << c.package;
    for (const CoefficientFileCandidate& candidate : list) {
      switch (candidate.source) {
        case S::environment:
          EXPECT_EQ(candidate.path, c.variable);
          break;
        case S::package:
          EXPECT_EQ(candidate.path, c.package);
          break;
        case S::executable:
          EXPECT_EQ(candidate.path, besideProgram());
          break;
        case S::configured:
          EXPECT_EQ(candidate.path, installedCoefficientFile());
          break;
      }
    }
  }
}

TEST_F(CoefficientLookup, VariableWinsOverThePackage) {
  const FluidLimits idealGas = testing::loadedModel(idealGasFile).limits();
  // If both files had the same limits, the final check would pass whichever one was loaded.
  ASSERT_FALSE(sameLimits(idealGas, testing::loadedModel(shippedFile).limits()));

  // With the variable still clear the package file is loaded, so the later change of result comes
  // from the variable alone.
  ASSERT_TRUE(sameLimits(Model::standard(shippedFile)->limits(),
                         testing::loadedModel(shippedFile).limits()));
  setVariable(idealGasFile);
  const Result<Model> model = Model::standard(shippedFile);
  ASSERT_TRUE(model) << model.error().message;
  EXPECT_TRUE(sameLimits(model->limits(), idealGas));
}

TEST_F(CoefficientLookup, VariableThatDoesNotLoadIsTheError) {
  // A valid package file is there to fall back on; it must not be used.
  setVariable("/nonexistent/helium/HELIUM.COF");
  const Result<Model> missing = Model::standard(shippedFile);
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().kind, ErrorKind::coefficientFile);
  // Searching backwards from position 0 can match only at the start, so this tests a prefix.
  EXPECT_EQ(missing.error().message.rfind("HELIUM_COF: ", 0), 0u) << missing.error().message;
  EXPECT_NE(missing.error().message.find("/nonexistent/helium/HELIUM.COF"), std::string::npos);
  EXPECT_EQ(missing.error().errorClass, 10);
  EXPECT_EQ(missing.error().errorCode, 1004);

  setVariable(brokenFile().string());
  const Result<Model> broken = Model::standard(shippedFile);
  ASSERT_FALSE(broken);
  // Class 14 marks a file whose contents fail to parse, against class 10 above for a path that
  // does not exist.
  EXPECT_EQ(broken.error().errorClass, 14) << broken.error().message;
  EXPECT_NE(broken.error().message.find(brokenFile().string()), std::string::npos);
}

TEST_F(CoefficientLookup, FoundFileThatDoesNotLoadIsTheError) {
  const std::filesystem::path broken = brokenFile();
  // The variable is clear, so the package path comes first, and its broken file ends the search
  // before the later candidates.
  const Result<Model> model = Model::standard(broken);
  ASSERT_FALSE(model);
  EXPECT_EQ(model.error().kind, ErrorKind::coefficientFile);
  EXPECT_EQ(model.error().errorClass, 14);
  EXPECT_EQ(model.error().message.rfind("CMake package: ", 0), 0u) << model.error().message;
  EXPECT_NE(model.error().message.find(broken.string()), std::string::npos);
}

TEST_F(CoefficientLookup, NothingFoundNamesEveryPathTried) {
  std::error_code ignored;
  // A file at either place would be loaded, and the lookup would succeed instead of running out of
  // candidates.
  if (std::filesystem::exists(besideProgram(), ignored) ||
      std::filesystem::exists(installedCoefficientFile(), ignored)) {
    GTEST_SKIP() << "a coefficient file is installed where this test expects none";
  }
  const Result<Model> model = Model::standard("/nonexistent/package/HELIUM.COF");
  ASSERT_FALSE(model);
  const Error& error = model.error();
  EXPECT_EQ(error.kind, ErrorKind::coefficientFile);
  // Class 0 sets this apart from the 10 and 14 of a chosen file that fails to load.
  EXPECT_EQ(error.errorClass, 0);
  EXPECT_EQ(error.message.find('\n'), std::string::npos);
  for (const std::string& part :
       {std::string("/nonexistent/package/HELIUM.COF (CMake package)"),
        besideProgram().string() + " (beside the program)",
        installedCoefficientFile().string() + " (configured)", std::string("HELIUM_COF")}) {
    EXPECT_NE(error.message.find(part), std::string::npos) << part << " in " << error.message;
  }
}

// In this build tree the package's path is the source tree's file, so a program built here
// needs neither an installation nor the variable.
TEST_F(CoefficientLookup, BuildTreeFindsTheSourceTreeFile) {
  // Compares the files themselves, not the spelling of their paths, so a link or a relative part
  // makes no difference.
  EXPECT_TRUE(std::filesystem::equivalent(packageCoefficientFile(), shippedFile));
  const Result<Model> model = Model::standard();
  ASSERT_TRUE(model) << model.error().message;
  EXPECT_TRUE(sameLimits(model->limits(), testing::loadedModel(shippedFile).limits()));
}

}  // namespace
}  // namespace helium
