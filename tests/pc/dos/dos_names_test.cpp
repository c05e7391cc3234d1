// 8.3 names: typed names and patterns in directory form, and the names host files are
// shown under.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pc/dos/dos_names.h"

using pc::dos::FcbName;

namespace {

// FcbName holds the 11-byte directory form: 8 name bytes and 3 extension bytes, blank-padded, with
// no dot.
std::string fcbText(const FcbName& f) { return std::string(f.begin(), f.end()); }

struct PatternCase {
    const char* typed;
    const char* fcb;  // nullptr: refused
};

class DosPatternForm : public ::testing::TestWithParam<PatternCase> {};

// The second argument true lets wildcards through. When the name is refused, f is not inspected.
TEST_P(DosPatternForm, FollowsDosRules) {
    FcbName f;
    bool parsed = pc::dos::parseName(GetParam().typed, true, f);
    if (!GetParam().fcb) {
        EXPECT_FALSE(parsed);
        return;
    }
    ASSERT_TRUE(parsed);
    EXPECT_EQ(fcbText(f), GetParam().fcb);
}

// A * fills the rest of its part with ? and skips to the dot. Letters are upper-cased, and "." and
// ".." stay literal. Refused are the empty name, a name of only an extension, a second dot,
// blanks, +, ", :, | and "...".
INSTANTIATE_TEST_SUITE_P(Cases, DosPatternForm,
                         ::testing::Values(PatternCase{"*.*", "???????????"},     //
                                           PatternCase{"*", "????????   "},       // no extension, as "*."
                                           PatternCase{"*.", "????????   "},      //
                                           PatternCase{"a?", "A?         "},      //
                                           PatternCase{"ab*cd.t*", "AB??????T??"},  // after * the part is done
                                           PatternCase{"*.ans", "????????ANS"},   //
                                           PatternCase{"LongFileName.ansi", "LONGFILEANS"},  // truncated as DOS does
                                           PatternCase{"x.", "X          "},      //
                                           PatternCase{".", ".          "},      //
                                           PatternCase{"..", "..         "},      //
                                           PatternCase{"~!#$%&'(.)-@", "~!#$%&'()-@"},  //
                                           PatternCase{"", nullptr},              //
                                           PatternCase{".ans", nullptr},          //
                                           PatternCase{"a.b.c", nullptr},         //
                                           PatternCase{"a b", nullptr},           //
                                           PatternCase{"a+b", nullptr},           //
                                           PatternCase{"a\"b", nullptr},          //
                                           PatternCase{"a:b", nullptr},           //
                                           PatternCase{"a|b", nullptr},           //
                                           PatternCase{"...", nullptr}));

// With false, ? and * are refused. fcbToName joins the parts with a dot and drops the padding.
TEST(DosNames, WildcardsOnlyWhereAllowed) {
    FcbName f;
    EXPECT_FALSE(pc::dos::parseName("*.TXT", false, f));
    EXPECT_FALSE(pc::dos::parseName("A?.TXT", false, f));
    ASSERT_TRUE(pc::dos::parseName("readme.txt", false, f));
    EXPECT_EQ(pc::dos::fcbToName(f), "README.TXT");
}

struct MatchCase {
    const char* pattern;
    const char* name;
    bool matches;
};

class DosWildcardMatch : public ::testing::TestWithParam<MatchCase> {};

// nameToFcb gives the blank-padded form, and ? also matches a pad blank. So "A?" matches "A" and
// "AB" but not "ABC", whose third byte C meets a blank in the pattern. "*" has a blank extension,
// so README.TXT fails against it.
TEST_P(DosWildcardMatch, QuestionMarkMatchesPaddingToo) {
    FcbName pattern;
    ASSERT_TRUE(pc::dos::parseName(GetParam().pattern, true, pattern));
    EXPECT_EQ(pc::dos::fcbMatches(pattern, pc::dos::nameToFcb(GetParam().name)), GetParam().matches);
}

// "?" against "A.B" fails on the extension: B meets a blank. "*.*" is all ?, so even "." matches
// it.
INSTANTIATE_TEST_SUITE_P(Cases, DosWildcardMatch,
                         ::testing::Values(MatchCase{"*.*", "README.TXT", true}, MatchCase{"*.*", "NOEXT", true},
                                           MatchCase{"*.", "NOEXT", true}, MatchCase{"*.", "README.TXT", false},
                                           MatchCase{"*", "README.TXT", false}, MatchCase{"A?", "A", true},
                                           MatchCase{"A?", "AB", true}, MatchCase{"A?", "ABC", false},
                                           MatchCase{"A?.?", "A", true}, MatchCase{"A?.?", "AB.C", true},
                                           MatchCase{"A?.?", "AB.CD", false}, MatchCase{"?", "A.B", false},
                                           MatchCase{"*.AN?", "X.ANS", true}, MatchCase{"*.AN?", "X.AN", true},
                                           MatchCase{"*.AN?", "X.A", false}, MatchCase{"..", "..", true},
                                           MatchCase{".", "..", false},
                                           MatchCase{"*.*", ".", true}));  // as DIR *.* shows "." and ".."

struct FolderCase {
    const char* what;
    std::vector<std::string> host;
    std::vector<std::string> dos;  // in the same order
};

class DosHostNames : public ::testing::TestWithParam<FolderCase> {};

// dosNamesFor returns one DOS name per host name, in the same order. Reversing the input must
// reverse the output, so aliases do not depend on listing order.
TEST_P(DosHostNames, AreShownAs83NamesWithStableAliases) {
    EXPECT_EQ(pc::dos::dosNamesFor(GetParam().host), GetParam().dos);
    // The order the host lists a folder in does not change the names.
    std::vector<std::string> host(GetParam().host.rbegin(), GetParam().host.rend());
    std::vector<std::string> dos(GetParam().dos.rbegin(), GetParam().dos.rend());
    EXPECT_EQ(pc::dos::dosNamesFor(host), dos);
}

// Names that fit are only upper-cased. Others keep six characters plus ~N and three of the
// extension. Blanks are dropped and symbols become _, and each multi-byte UTF-8 character becomes
// one _.
INSTANTIATE_TEST_SUITE_P(
    Cases, DosHostNames,
    ::testing::Values(
        FolderCase{"fitting", {"README.TXT", "art.ans", "NoExt", "a"}, {"README.TXT", "ART.ANS", "NOEXT", "A"}},
        FolderCase{"long", {"LongFileName.ans", "longfile-two.ans"}, {"LONGFI~1.ANS", "LONGFI~2.ANS"}},
        FolderCase{"long extension", {"picture.ansi"}, {"PICTUR~1.ANS"}},
        FolderCase{"several dots", {"several.dots.txt"}, {"SEVERA~1.TXT"}},
        FolderCase{"dot files", {".hidden", ".config.ans"}, {"HIDDEN~1", "CONFIG~1.ANS"}},
        FolderCase{"blanks and symbols", {"my art+1.ans", "a=b"}, {"MYART_~1.ANS", "A_B~1"}},
        FolderCase{"non-ASCII counts once", {"\xC3\xA9t\xC3\xA9.ans"}, {"_T_~1.ANS"}},
        FolderCase{"nothing usable", {"+++", "..."}, {"___~1", "_~1"}},
        FolderCase{"case clash", {"readme.txt", "README.TXT"}, {"README~1.TXT", "README.TXT"}},
        FolderCase{"alias clashes with a real name", {"LONGFI~1.ANS", "longfilename.ans"},
                   {"LONGFI~1.ANS", "LONGFI~2.ANS"}},
        FolderCase{"ten and more", {"aaaaaaaa1.x", "aaaaaaaa2.x", "aaaaaaaa3.x", "aaaaaaaa4.x", "aaaaaaaa5.x",
                                    "aaaaaaaa6.x", "aaaaaaaa7.x", "aaaaaaaa8.x", "aaaaaaaa9.x", "aaaaaaaa10.x"},
                   {"AAAAAA~1.X", "AAAAAA~3.X", "AAAAAA~4.X", "AAAAAA~5.X", "AAAAAA~6.X", "AAAAAA~7.X",
                    "AAAAAA~8.X", "AAAAAA~9.X", "AAAAA~10.X", "AAAAAA~2.X"}},
        FolderCase{"trailing dot", {"name."}, {"NAME~1"}}),
    [](const auto& info) {
        // gtest parameter names may hold only letters, digits and underscores, so every other
        // character becomes _.
        std::string n = info.param.what;
        for (char& ch : n)
            if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return n;
    });

}  // namespace
