#pragma once
// Models for the API tests: the shipped coefficient file and the ideal-gas fixture.

#include <gtest/gtest.h>

#include <string>

#include "api/model_access.hpp"
#include "helium/properties.hpp"
#include "support/fixtures.hpp"

namespace helium::testing {

inline const std::string shippedFile = test_support::shippedCoefficientPath.string();
inline const std::string idealGasFile = std::string(HELIUM_TEST_DATA_DIR) + "/ideal-gas.cof";

inline Model loadedModel(const std::string& path) {
  const Result<Model> model = Model::fromFile(path);
  if (!model) ADD_FAILURE() << model.error().message;
  return model.value();
}

}  // namespace helium::testing
