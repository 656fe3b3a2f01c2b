/*
 * Checks, by a table and short sequences, the form that names take and the numbers added to
 * clashing ones. The expected names pin the order of the steps in name_form, so a change to the
 * cut, the prefix or the reserved words can show here.
 */
#include "kbinduce/names.h"

#include <gtest/gtest.h>

namespace kbinduce {
namespace {

struct NameCase {
  const char* text;
  NameKind kind;
  const char* name;
};

// "\xE9t\xE9" gives "_t" because a "_" is dropped at the end but not at the start; "type" gains a
// "_" as a factor and not as a value.
const NameCase kNames[] = {
    {"colour", NameKind::kFactor, "colour"},
    {"sepal length (cm)", NameKind::kFactor, "sepal_length"},
    {"petal width (cm)", NameKind::kFactor, "petal_width"},
    {"a--b", NameKind::kValue, "a_b"},
    {"x-", NameKind::kValue, "x"},
    {"-", NameKind::kValue, "_"},
    {"", NameKind::kValue, "_"},
    {"0", NameKind::kValue, "0"},
    {"0", NameKind::kResult, "r0"},
    {"2nd", NameKind::kFactor, "f2nd"},
    {"Iris-setosa", NameKind::kResult, "Iris_setosa"},
    {"#review", NameKind::kResult, "_review"},
    {"\xE9t\xE9", NameKind::kValue, "_t"},
    {"abcdefghijklmnop", NameKind::kFactor, "abcdefghijkl"},
    {"type", NameKind::kFactor, "type_"},
    {"BEGIN", NameKind::kResult, "BEGIN_"},
    {"type", NameKind::kValue, "type"},
    {"abcdefghwhile", NameKind::kFactor, "abcdefghwhil"},
    {"integer_type", NameKind::kFactor, "integer_type"},
    {"procedure123", NameKind::kFactor, "procedure123"},
};

class Names : public testing::TestWithParam<NameCase> {};

TEST_P(Names, TakeTheirForm) {
  EXPECT_EQ(name_form(GetParam().text, GetParam().kind), GetParam().name);
}

INSTANTIATE_TEST_SUITE_P(Table, Names, testing::ValuesIn(kNames));

TEST(BaseNames, KeepTheirLength) {
  EXPECT_EQ(base_name_form("breast_cancer_data"), "breast_cancer_data");
  EXPECT_EQ(base_name_form("iris-data"), "iris_data");
  EXPECT_EQ(base_name_form("2020"), "f2020");
  EXPECT_EQ(base_name_form("int"), "int_");
}

TEST(UniqueNames, NumberNamesTakenInAnyCase) {
  UniqueNames names;
  names.reserve("IRIS");
  EXPECT_EQ(names.take("iris"), "iris2");
  EXPECT_EQ(names.take("abc"), "abc");
  EXPECT_EQ(names.take("ABC"), "ABC2");
  // abc and, in lower case, abc2 are taken by the two names before, so the count goes on to 3.
  EXPECT_EQ(names.take("abc"), "abc3");
  EXPECT_EQ(names.take("abcdefghijkl"), "abcdefghijkl");
  EXPECT_EQ(names.take("abcdefghijkl"), "abcdefghijk2");
}

}  // namespace
}  // namespace kbinduce
