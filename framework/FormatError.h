// The error of reading a text that does not have the expected form: a stored integer that
// does not parse, or a record's JSON that is not JSON or has a member of the wrong kind.
#pragma once

#include <stdexcept>
#include <string>

namespace TesselCommon {

class FormatError : public std::runtime_error {
public:
    // `path` names the JSON member at fault ("listItemUnlock[2].id"); empty for the whole text.
    explicit FormatError(std::string problem, std::string path = {})
        : std::runtime_error(path.empty() ? problem : "member '" + path + "': " + problem),
          problem(std::move(problem)),
          path(std::move(path)) {}

    const std::string& GetProblem() const { return problem; }
    const std::string& GetPath() const { return path; }

    // The same problem, seen from the object that holds the member: `segment` is a member
    // name or an array index in brackets ("[2]").
    FormatError Within(const std::string& segment) const {
        if (path.empty()) return FormatError(problem, segment);
        return FormatError(problem, segment + (path.front() == '[' ? "" : ".") + path);
    }

private:
    std::string problem;
    std::string path;
};

}  // namespace TesselCommon
