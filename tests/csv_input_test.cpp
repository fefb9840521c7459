// The --from reader on what spreadsheets write: a byte order mark, CRLF,
// quoted fields holding commas, line ends and quotes, and the bounds that keep
// a hostile file from taking the memory.
#include "planner/inputs/csv_input.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tarnek::planner {
namespace {

// A whole file's rows, so that a test can index them; bad rows stay in their place, with error
// set.
struct Read {
    std::vector<std::string> header;
    std::vector<CsvRow> rows;
};

Read read_all(const std::string& text) {
    Checked<CsvReader> reader = CsvReader::from_text(text, "f.csv");
    EXPECT_TRUE(reader.ok()) << reader.message();
    Read read{reader.value().header(), {}};
    while (std::optional<CsvRow> row = reader.value().next()) read.rows.push_back(std::move(*row));
    return read;
}

TEST(CsvInputTest, ReadsWhatSpreadsheetsWrite) {
    const Read read = read_all(
        "\xef\xbb\xbfid, r1 ,\"label\"\r\n"
        "1,.3,\"a, b\"\r\n"
        "\r\n"
        "2 , .4 ,\"two\r\nlines\"\r\n"
        "3,.5,\"say \"\"hi\"\"\"  \r\n"
        "4,,\n"
        "5,.6,\"\"");
    EXPECT_EQ(read.header, (std::vector<std::string>{"id", "r1", "label"}));
    const std::vector<std::pair<std::size_t, std::vector<std::string>>> expected = {
        {2, {"1", ".3", "a, b"}},       {4, {"2", ".4", "two\r\nlines"}},
        {6, {"3", ".5", "say \"hi\""}}, {7, {"4", "", ""}},
        {8, {"5", ".6", ""}},
    };
    ASSERT_EQ(read.rows.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(read.rows[i].line, expected[i].first);
        EXPECT_EQ(read.rows[i].fields, expected[i].second);
        EXPECT_EQ(read.rows[i].field_count, 3u);
        EXPECT_FALSE(read.rows[i].error) << *read.rows[i].error;
    }
}

TEST(CsvInputTest, BadRowsSayWhyAndBoundWhatIsKept) {
    // One byte too long: the row reports the error and keeps the first max_field_bytes bytes.
    const std::string long_field(max_field_bytes + 1, '7');
    const Read read = read_all("a,b\n" + std::string(1000000, ',') + "\n" + long_field +
                               ",1\n\"x\"y,2\n1,\"open\n");
    ASSERT_EQ(read.rows.size(), 4u);
    // A million commas: counted, but only one field past the header is kept.
    EXPECT_EQ(read.rows[0].field_count, 1000001u);
    EXPECT_EQ(read.rows[0].fields.size(), 3u);
    EXPECT_EQ(read.rows[1].error, "a field longer than 65536 bytes");
    EXPECT_EQ(read.rows[1].fields[0].size(), max_field_bytes);
    EXPECT_EQ(read.rows[2].error, "text after the closing quote of a quoted field");
    EXPECT_EQ(read.rows[3].line, 5u);
    EXPECT_EQ(read.rows[3].error, "a quoted field is not closed before the end of the file");

    // Nothing at all, only blank lines, and only a byte order mark: none of them leaves a header.
    for (const std::string& text :
         {std::string(""), std::string("\r\n \n"), std::string("\xef\xbb\xbf")}) {
        const Checked<CsvReader> reader = CsvReader::from_text(text, "f.csv");
        ASSERT_FALSE(reader.ok());
        EXPECT_EQ(reader.message(), "f.csv: no header line naming the columns");
    }
    // 4096 commas separate 4097 fields, one more than a header may have.
    const Checked<CsvReader> wide = CsvReader::from_text(std::string(max_columns, ','), "f.csv");
    ASSERT_FALSE(wide.ok());
    EXPECT_EQ(wide.message(), "f.csv: more than 4096 columns");
}

}  // namespace
}  // namespace tarnek::planner
