#pragma once
// A small model of a terminal's screen for tests: it takes the bytes a program wrote to a
// terminal and keeps what the user would see. It knows what the installer's window and an
// ordinary program use: printable UTF-8 (one column a character), carriage return, line feed,
// backspace, tab, automatic wrap at the right edge, cursor movement and positioning, erasing in
// the line and the display, the scroll region, saving and restoring the cursor. Other escape
// sequences are read and ignored.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace qv_platform_testing {

class TerminalModel {
public:
    TerminalModel(std::size_t columns, std::size_t rows);

    void feed(std::string_view bytes);

    // The rows as shown, trailing blanks removed.
    std::vector<std::string> rows() const;
    // The rows from the first to the last one that is not empty.
    std::vector<std::string> visibleRows() const;
    std::size_t cursorRow() const noexcept { return row_; }
    std::size_t cursorColumn() const noexcept { return column_; }
    // The scroll region in effect (0-based, inclusive).
    std::size_t regionTop() const noexcept { return top_; }
    std::size_t regionBottom() const noexcept { return bottom_; }

private:
    void put(std::string character);
    void lineFeed();
    void scrollUp();
    void eraseInLine(std::size_t row, std::size_t from, std::size_t to);
    void control(char c);
    void escape(char final, const std::string& parameters);

    std::size_t columns_;
    std::size_t rowCount_;
    std::vector<std::vector<std::string>> cells_;
    std::size_t row_ = 0, column_ = 0;
    bool pendingWrap_ = false;
    std::size_t top_ = 0, bottom_ = 0;
    std::size_t savedRow_ = 0, savedColumn_ = 0;

    enum class State { Text, Escape, Csi } state_ = State::Text;
    std::string parameters_;
    std::string partial_;  // a UTF-8 character split between two feeds
};

}  // namespace qv_platform_testing
