#include "tools/reference-server/update_answer.h"

#include <gtest/gtest.h>

#include "tools/reference-server/tests/temporary_folder.h"

namespace pelmorand::reference_server {
namespace {

class UpdateAnswerTest : public ::testing::Test {
 protected:
  UpdateAnswerTest() : catalogue_(data_.Path()) {
    data_.WriteFile("initial.txt", "base set\n");
    data_.WriteFile("cities/Rome.txt", "rome data\n");
    data_.WriteFile("cities/Oslo.txt", "oslo data\n");
  }

  UpdateAnswer Answer(std::string_view body) { return AnswerUpdate(body, catalogue_, delivered_); }

  TemporaryFolder data_;
  CityCatalogue catalogue_;
  DeliveredCities delivered_;
};

TEST_F(UpdateAnswerTest, InitialRequestEarnsTheInitialSet) {
  const UpdateAnswer answer = Answer("did=Al&email=&jc=110&os=wincesmart4.2");
  EXPECT_EQ(answer.serverCode, server_code::kDataFollows);
  EXPECT_EQ(answer.body, "base set\n");
}

TEST_F(UpdateAnswerTest, InitialRequestWithoutInitialDataIsAServerError) {
  std::filesystem::remove(data_.Path() / "initial.txt");
  const UpdateAnswer answer = Answer("did=Al&jc=110");
  EXPECT_EQ(answer.serverCode, server_code::kServerError);
  EXPECT_EQ(answer.body, "");
}

TEST_F(UpdateAnswerTest, CityUpdateEarnsEveryNamedCityInOrder) {
  const UpdateAnswer answer = Answer("did=Al&jc=111&c='Oslo','Rome'&os=wincesmart4.2&'0'");
  EXPECT_EQ(answer.serverCode, server_code::kDataFollows);
  EXPECT_EQ(answer.body, "oslo data\nrome data\n");
}

TEST_F(UpdateAnswerTest, NothingNewOnceTheSessionHasEveryCityAsItStands) {
  ASSERT_EQ(Answer("jc=111&c='Oslo','Rome'&'0'").serverCode, server_code::kDataFollows);
  EXPECT_EQ(Answer("jc=111&c='Rome','Oslo'&'0'").serverCode, server_code::kNothingNew);
  EXPECT_EQ(Answer("jc=111&c='Rome'&'0'").serverCode, server_code::kNothingNew);

  data_.WriteFile("cities/Rome.txt", "rome data, revised\n");
  const UpdateAnswer revised = Answer("jc=111&c='Oslo','Rome'&'0'");
  EXPECT_EQ(revised.serverCode, server_code::kDataFollows);
  EXPECT_EQ(revised.body, "oslo data\nrome data, revised\n") << "the whole set, not the change";
}

TEST_F(UpdateAnswerTest, AnEmptyCityListHasNothingNew) {
  EXPECT_EQ(Answer("jc=111&c=''&'0'").serverCode, server_code::kNothingNew);
  EXPECT_EQ(Answer("jc=111&c=&'0'").serverCode, server_code::kNothingNew);
}

TEST_F(UpdateAnswerTest, AnUnknownCityRefusesTheWholeUpdate) {
  const UpdateAnswer answer = Answer("jc=111&c='Rome','Atlantis'&'0'");
  EXPECT_EQ(answer.serverCode, server_code::kCityNotAvailable);
  EXPECT_EQ(answer.body, "");
  EXPECT_TRUE(delivered_.empty());
}

TEST_F(UpdateAnswerTest, UnreadableBodiesAreInvalidRequests) {
  for (const char* body : {"", "garbage", "did=Al&jc=112", "did=Al&jc=111", "jc=", "JC=110"}) {
    const UpdateAnswer answer = Answer(body);
    EXPECT_EQ(answer.serverCode, server_code::kInvalidRequest) << body;
    EXPECT_EQ(answer.body, "") << body;
  }
}

}  // namespace
}  // namespace pelmorand::reference_server
