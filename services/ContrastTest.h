// The contrast test: this install's group and its switches, and the one-time sign-up request.
#pragma once

#include <string>
#include <vector>

/// One group of the contrast test.
struct ContrastTestItem {
    int id = 0;
    std::string name;
    /// The switches on in this group.
    std::vector<int> metas;
    /// Share of new installs, in percent.
    int percent = 0;
};

/// Group state is process-wide and set once at start-up. Constructing a ContrastTest activates a
/// group and, once per install, sends the sign-up whose answer names the install's attribution source.
class ContrastTest {
public:
    /// Switches.
    static constexpr int OVERWRITE_TABLEDATA = 1;
    static constexpr int PLAY_AD = 2;
    /// Preference key marking a group drawn in this run.
    static inline const std::string CONTRAST_NEW = "CONTRAST_NEW";
    /// The attribution source stored when the server names none or refuses.
    static inline const std::string UNKNOW = "UNKNOW";
    /// Seconds of game time before a refused sign-up is sent again.
    static constexpr float kSignupRetrySeconds = 5.0f;

    /// The group table.
    static inline const std::vector<ContrastTestItem> mTestGroupItems = {{8, "Normal", {1, 2}, 100}};
    // The group state below is static by design: one for the whole program.
    static inline int mTestGroupId = -1;
    /// The active group's switches; empty until a group is set.
    static inline std::vector<int> mMetas;
    static inline bool OverwriteTableData = false;
    /// Advertisements are shown only when this is on.
    static inline bool PlayAD = false;

    /// Preference key of the stored group id: the application version followed by "_contrast_test".
    static std::string CONTRAST_TEST_KEY();

    /// Draws a group by the groups' shares.
    static int RandomGroupId();
    static bool ValidateGroupId(int groupId);
    /// True when the active group has the switch on.
    static bool Has(int meta);

    /// Activates the group; then, if this install never sent it, marks the sign-up as sent in the
    /// save and asks for the advertising id to send it.
    explicit ContrastTest(int testGroupId);

    /// Sends the sign-up with the advertising id to the reporting server ("server_url" setting).
    /// An accepted answer ("OK|source", any case) stores the source under "ATTRIBUTION"; a refused one
    /// stores "UNKNOW" and sends again after 5 s of game time; a failed request only logs.
    static void SignupWithAttr(const std::string& adid);
    /// The request's URL for an advertising id; the id is percent-encoded. Empty without a server.
    static std::string SignupUrl(const std::string& adid);
    /// Longest attribution source name stored.
    static constexpr std::size_t kMaxAttributionLength = 64;
    /// What a sign-up answer says: accepted or not, and the source to store ("UNKNOW" when it names
    /// none, or names something that is not a plain short name: then `oddSource`).
    struct SignupAnswer {
        bool accepted = false;
        std::string attribution = UNKNOW;
        bool oddSource = false;
    };
    static SignupAnswer ParseSignupAnswer(const std::string& body);
    /// Handles the body of an answer (see SignupWithAttr).
    static void OnSignupAnswer(const std::string& adid, const std::string& body);

    /// Tests: no group active.
    static void ResetForTests();
};
