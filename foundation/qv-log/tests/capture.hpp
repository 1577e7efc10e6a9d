#pragma once
// A logger that keeps what it is handed, for tests of the front end and of what the library logs.
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <qv_log/facade.hpp>
#include <qv_log/seams.hpp>
#include <qv_log/writer.hpp>

namespace qv_log_test {

struct Captured {
    qv_log::Level level;
    std::string target;
    std::string module_path;
    std::string message;
};

class CaptureLogger final : public qv_log::Logger {
public:
    bool enabled(qv_log::Level, std::string_view) const override { return true; }
    void log(const qv_log::Record& record) override {
        Captured c{record.level, std::string(record.target), std::string(record.module_path), {}};
        qv_log::StringFormatter out(c.message);
        record.message.write(out);
        std::lock_guard lock(mutex);
        records.push_back(std::move(c));
    }
    void flush() override {}

    std::mutex mutex;
    std::vector<Captured> records;
};

// Installs a CaptureLogger with the given maximum level for one test.
class WithCapture : public ::testing::Test {
protected:
    void install(qv_log::LevelFilter max) {
        capture_ = std::make_shared<CaptureLogger>();
        ASSERT_TRUE(qv_log::set_logger(capture_));
        qv_log::set_max_level(max);
    }
    void TearDown() override { qv_log::seams::uninstall_logger(); }
    std::vector<Captured>& records() { return capture_->records; }

    std::shared_ptr<CaptureLogger> capture_;
};

// A writer that formats every record with the logger's line format and keeps the lines.
class LineWriter final : public qv_log::LogWriter {
public:
    explicit LineWriter(std::shared_ptr<std::vector<std::string>> lines) : lines_(std::move(lines)) {}
    bool write(qv_log::DeferredNow& now, const qv_log::Record& record) override {
        std::string line;
        qv_log::StringFormatter out(line);
        format_(out, now, record);
        lines_->push_back(std::move(line));
        return true;
    }
    bool flush() override { return true; }
    qv_log::LevelFilter max_log_level() const override { return qv_log::LevelFilter::Trace; }
    void format(qv_log::FormatFunction f) override { format_ = f; }

private:
    std::shared_ptr<std::vector<std::string>> lines_;
    qv_log::FormatFunction format_ = &qv_log::default_format;
};

}  // namespace qv_log_test
