#pragma once
// A zrcam card in the drive table, on an image file or a loop device, with every
// raw open going through a fault-injecting device; theQDiskSystem is closed after.
#include <gtest/gtest.h>

#include <memory>

#include "storage/QDiskSystem.h"
#include "support/FaultDevice.h"
#include "support/TestCard.h"

class CardFixture : public testing::TestWithParam<testsupport::CardBackend> {
protected:
    void SetUp() override { MakeCard({}); }
    void TearDown() override
    {
        theQDiskSystem.CloseAll();
        theQDiskSystem.SetCardCallback(nullptr);
    }

    // Replaces the card with one written with `options`.
    void MakeCard(const zrcam::CardImageOptions& options)
    {
        theQDiskSystem.CloseAll();
        card.reset();
        card = std::make_unique<testsupport::TestCard>(options, GetParam());
        if (!card->Ready())
            GTEST_SKIP() << card->Why();
    }
    int Init() { return theQDiskSystem.Init(card->Letter()); }
    const zrfs::ZrfsVolume& Volume() const { return card->Volume(); }

    std::shared_ptr<testsupport::FaultPlan> plan = std::make_shared<testsupport::FaultPlan>();
    testsupport::ScopedFaultDevices faults{plan};
    std::unique_ptr<testsupport::TestCard> card;
};

inline std::string BackendParamName(const testing::TestParamInfo<testsupport::CardBackend>& info)
{
    return testsupport::BackendName(info.param);
}

#define ZR_CARD_BACKENDS(suite)                                                                                        \
    INSTANTIATE_TEST_SUITE_P(                                                                                          \
        Backends, suite, testing::Values(testsupport::CardBackend::kImageFile, testsupport::CardBackend::kLoopDevice), \
        BackendParamName)
