// The anchors that benchmarks divide by, each measured in the same run, so a figure reads as "so many
// anchors" on any machine: one engine frame stepping 1,000 small behaviours, an empty frame, a loop of
// virtual calls and of std::function calls, and one atomic save (write, flush to disk, rename,
// folder flush) of a small record.
#pragma once

#include "platform/Component.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/SceneManager.h"
#include "platform/Time.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace fmbench {

class AnchorSpinner : public engine::Behaviour {
    ENGINE_COMPONENT(AnchorSpinner)
public:
    float angle = 0;

protected:
    void Update() override { angle += 90.0f * engine::Time::deltaTime(); }
};

/// Median microseconds of one anchor frame; leaves an empty world behind.
inline double AnchorFrameMicros() {
    engine::Engine::ResetForTests();
    engine::SceneManager::CreateScene("Anchor");
    for (int i = 0; i < 1000; ++i) engine::GameObject::Create("spinner")->AddComponent<AnchorSpinner>();
    engine::Engine::Step();
    std::vector<double> us;
    for (int i = 0; i < 201; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        engine::Engine::Step();
        us.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
    }
    std::nth_element(us.begin(), us.begin() + 100, us.end());
    engine::Engine::ResetForTests();
    return us[100];
}

/// Median of `runs` timings of `fn`, in microseconds.
template <class F>
double MedianMicros(int runs, F&& fn) {
    std::vector<double> us;
    for (int i = 0; i < runs; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        fn();
        us.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
    }
    std::nth_element(us.begin(), us.begin() + runs / 2, us.end());
    return us[static_cast<size_t>(runs / 2)];
}

/// Median microseconds of one frame of an empty world.
inline double EmptyFrameMicros() {
    engine::Engine::ResetForTests();
    engine::SceneManager::CreateScene("Anchor");
    engine::Engine::Step();
    const double us = MedianMicros(1001, [] { engine::Engine::Step(); });
    engine::Engine::ResetForTests();
    return us;
}

struct AnchorShape {
    virtual ~AnchorShape() = default;
    virtual float Area() const = 0;
};
struct AnchorSquare final : AnchorShape {
    float side = 1.5f;
    float Area() const override { return side * side; }
};

/// Median nanoseconds of one call in a loop of 10,000 virtual calls through a base pointer.
inline double VirtualCallNanos() {
    std::vector<std::unique_ptr<AnchorShape>> shapes;
    for (int i = 0; i < 64; ++i) shapes.push_back(std::make_unique<AnchorSquare>());
    float sum = 0;
    const double us = MedianMicros(101, [&] {
        for (int i = 0; i < 10000; ++i) sum += shapes[static_cast<size_t>(i) & 63]->Area();
        benchmark::DoNotOptimize(sum);
    });
    return us * 1000.0 / 10000.0;
}

/// Median nanoseconds of one call in a loop of 10,000 std::function calls.
inline double StdFunctionCallNanos() {
    std::vector<std::function<float(float)>> fns;
    for (int i = 0; i < 64; ++i) fns.emplace_back([k = static_cast<float>(i)](float x) { return x * 0.5f + k; });
    float sum = 0;
    const double us = MedianMicros(101, [&] {
        for (int i = 0; i < 10000; ++i) sum = fns[static_cast<size_t>(i) & 63](sum);
        benchmark::DoNotOptimize(sum);
    });
    return us * 1000.0 / 10000.0;
}

/// Median microseconds of one atomic save of a 4 KB record in `dir`: write a temporary file, flush
/// it to disk, rename it over the record and flush the folder, as the game's saves do.
inline double AtomicSaveMicros(const std::string& dir) {
    const std::string tmp = dir + "/anchor.tmp", file = dir + "/anchor.bin";
    const std::vector<char> record(4096, 'x');
    const double us = MedianMicros(15, [&] {
        const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd < 0) return;
        if (::write(fd, record.data(), record.size()) < 0) benchmark::DoNotOptimize(fd);
        ::fsync(fd);
        ::close(fd);
        std::rename(tmp.c_str(), file.c_str());
        const int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY);
        if (dfd >= 0) {
            ::fsync(dfd);
            ::close(dfd);
        }
    });
    std::error_code ec;
    std::filesystem::remove(file, ec);
    return us;
}

}  // namespace fmbench
