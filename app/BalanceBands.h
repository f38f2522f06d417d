// The designer's bands for the balance report: loaded from content/balance/bands.json and checked against a report.
#pragma once

#include "app/BalanceReport.h"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

/// Each band names a figure of the report by its id, the stages it covers and its limits; the ids
/// are the report's figures, the numbers are the designer's. A band the report could not measure
/// (no probe, a profile not run) is listed as not measured and does not fail.
class BalanceBands {
public:
    struct Band {
        std::string id;
        std::string what;
        nlohmann::json params;
    };
    struct Result {
        std::string id;
        std::string what;
        bool measured = true;
        bool held = true;
        /// What was measured, in a few words ("median 1.0, 2 of 60 stages above 1.3").
        std::string figure;
        /// One line per stage or figure outside the band: the stage, the figure and the band.
        std::vector<std::string> failures;
    };

    /// Reads the bands file; false, with the reason, for a file that cannot be read, is not JSON, or
    /// holds a band without an id or with an id the report does not know.
    static bool Load(const std::string& path, std::vector<Band>& out, std::string& error);
    /// Ids the report can measure.
    static const std::vector<std::string>& KnownIds();
    static std::vector<Result> Check(const std::vector<Band>& bands, const BalanceReport::Data& data);
    /// The results as an HTML section.
    static std::string Html(const std::vector<Result>& results);
};
