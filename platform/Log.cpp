// spdlog back end of the engine log.
#include "platform/Log.h"

#include "platform/Paths.h"

#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <filesystem>

namespace engine {

namespace {
// Built on first use, so lines written before Log::Init already reach stderr at info level. Init
// later adds its file sink to this same logger.
std::shared_ptr<spdlog::logger>& Logger() {
    static std::shared_ptr<spdlog::logger> logger = [] {
        auto l = std::make_shared<spdlog::logger>("log", std::make_shared<spdlog::sinks::stderr_color_sink_mt>());
        l->set_pattern("[%H:%M:%S.%e] [%^%l%$] %v");
        l->set_level(spdlog::level::info);
        return l;
    }();
    return logger;
}
// The innermost live capture; outer ones are reached through mPrev.
LogCapture* gCapture = nullptr;

spdlog::level::level_enum ToSpd(LogLevel l) {
    switch (l) {
        case LogLevel::Debug: return spdlog::level::debug;
        case LogLevel::Info: return spdlog::level::info;
        case LogLevel::Warning: return spdlog::level::warn;
        case LogLevel::Error: return spdlog::level::err;
    }
    return spdlog::level::info;
}
}  // namespace

void Log::Init(const std::string& logDir, LogLevel level) {
    auto& logger = Logger();
    if (!logDir.empty()) {
        // With an error code the call does not throw. A folder that could not be made shows up
        // when the sink fails to open its file, and logging goes on to stderr alone.
        std::error_code ec;
        std::filesystem::create_directories(logDir, ec);
        try {
            auto file = std::make_shared<spdlog::sinks::basic_file_sink_mt>(logDir + "/" + Paths::AppId() + ".log", true);
            file->set_pattern("[%Y-%m-%d %H:%M:%S.%e] [%l] %v");
            // spdlog does not lock its sink list, so this must run before other threads log.
            logger->sinks().push_back(file);
        } catch (const spdlog::spdlog_ex& e) {
            logger->error("cannot open the log file in {}: {}", logDir, e.what());
        }
    }
    SetLevel(level);
}

void Log::SetLevel(LogLevel level) {
    Logger()->set_level(ToSpd(level));
    Logger()->flush_on(spdlog::level::info);
}

void Log::Write(LogLevel level, std::string_view text) {
    // Stored ahead of the level filter, and only in the innermost capture.
    if (gCapture) gCapture->mLines.push_back({level, std::string(text)});
    // Passed as an argument, not as the format, so braces in the text print unchanged.
    Logger()->log(ToSpd(level), "{}", text);
}

// Captures nest as a stack and must end in reverse order of creation, since each destructor
// restores the pointer saved here.
LogCapture::LogCapture() : mPrev(gCapture) { gCapture = this; }
LogCapture::~LogCapture() { gCapture = mPrev; }

bool LogCapture::Contains(std::string_view text) const {
    for (const auto& l : mLines)
        if (l.text.find(text) != std::string::npos) return true;
    return false;
}

int LogCapture::Count(LogLevel atLeast) const {
    int n = 0;
    // Relies on LogLevel being declared from least to most severe.
    for (const auto& l : mLines)
        if (l.level >= atLeast) ++n;
    return n;
}

}  // namespace engine
