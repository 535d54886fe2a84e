#pragma once

#include <optional>
#include <string_view>

namespace pp {

enum class ProgressionStatus { Start, Complete, Fail };

// Game analytics: progression through levels and free-form design events.
class AnalyticsService {
  public:
    using ProgressionStatus = pp::ProgressionStatus;

    virtual ~AnalyticsService() = default;

    virtual void Initialize() = 0;
    virtual void Progression(ProgressionStatus status, std::string_view name, std::optional<int> score) = 0;
    virtual void Design(std::string_view name, float value) = 0;
};

}  // namespace pp
