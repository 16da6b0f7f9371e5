#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/savedata/BucketBase.h"
#include "core/savedata/SaveDataManager.h"
#include "engine/app/Application.h"
#include "engine/app/ProjectSettings.h"
#include "engine/base/Debug.h"
#include "engine/prefs/StoredSettings.h"

namespace savetest {

namespace fs = std::filesystem;

// A small bucket of the test's own, standing in for a game's buckets.
class BucketTest final : public TSCore::SaveData::BucketBase {
public:
    static constexpr const char* BUCKET_KEY = "BUCKET_TEST";
    void AddKeys(TSCore::SaveData::KeyBucketMap& keys) override {
        BucketBase::AddKeys(keys);
        for (const char* key : {"i", "f", "b", "l", "s", "list", "dict"}) AddKey(keys, key);
    }
    std::string GetBucketKey() const override { return BUCKET_KEY; }
};

class TestDelegate final : public TSCore::SaveData::SaveDataManager::IDelegate {
public:
    void CreateProjectBuckets(TSCore::SaveData::BucketList& buckets) override {
        buckets.push_back(std::make_unique<BucketTest>());
    }
};

// A store over stored settings in a fresh folder; errors are collected instead of printed.
class SaveStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::ProjectSettings::ResetToDefaults();
        engine::Application::ResetForTests();
        m_dir = fs::temp_directory_path() / ("tessel-save-" + std::to_string(::getpid()) + "-" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_dir);
        engine::StoredSettings::Open(m_dir);
        engine::Debug::SetStderrEnabled(false);
        engine::Debug::logMessageReceived().Subscribe(m_capture);
    }
    void TearDown() override {
        engine::Debug::logMessageReceived().Unsubscribe(m_capture);
        engine::Debug::SetStderrEnabled(true);
        engine::StoredSettings::Close();
        fs::remove_all(m_dir);
    }

    // A manager as start-up builds it: framework buckets, then the delegate's.
    std::unique_ptr<TSCore::SaveData::SaveDataManager> NewManager() {
        auto manager = std::make_unique<TSCore::SaveData::SaveDataManager>();
        manager->Initialise(&m_delegate);
        return manager;
    }
    // Saves, forgets everything in memory and opens the folder again, like a new run.
    void Restart() {
        engine::StoredSettings::Save();
        engine::StoredSettings::Close();
        engine::StoredSettings::Open(m_dir);
    }

    fs::path m_dir;
    TestDelegate m_delegate;
    std::vector<std::string> m_errors;
    engine::Delegate<engine::Debug::LogMessageHandler> m_capture =
        [this](const std::string& m, const std::string&, engine::LogType t) {
            if (t == engine::LogType::Error) m_errors.push_back(m);
        };
};

}  // namespace savetest
