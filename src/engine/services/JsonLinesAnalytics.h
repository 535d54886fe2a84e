#pragma once

#include "engine/services/AnalyticsService.h"
#include "engine/services/EventLog.h"

namespace pp {

// Writes analytics events as lines of the event log, where tools and tests can read them:
//   {"t":12.5,"kind":"design","name":"Go_Pool_Click","value":0}
//   {"t":13.0,"kind":"progression","status":"complete","name":"Level1","score":3}
class JsonLinesAnalytics final : public AnalyticsService {
  public:
    explicit JsonLinesAnalytics(EventLog& log) : log_(log) {}

    void Initialize() override;
    void Progression(ProgressionStatus status, std::string_view name, std::optional<int> score) override;
    void Design(std::string_view name, float value) override;

  private:
    void WarnIfNotInitialized();

    EventLog& log_;
    bool initialized_ = false;
    bool warned_ = false;
};

}  // namespace pp
