#include "qv_platform_testing/terminal_model.hpp"

#include <algorithm>

namespace qv_platform_testing {
namespace {

std::vector<std::size_t> numbers(const std::string& parameters) {
    std::vector<std::size_t> out(1, 0);
    for (const char c : parameters) {
        if (c == ';') out.push_back(0);
        else if (c >= '0' && c <= '9') out.back() = out.back() * 10 + static_cast<std::size_t>(c - '0');
    }
    return out;
}

std::size_t utf8Length(unsigned char lead) {
    if (lead >= 0xF0) return 4;
    if (lead >= 0xE0) return 3;
    if (lead >= 0xC0) return 2;
    return 1;
}

}  // namespace

TerminalModel::TerminalModel(std::size_t columns, std::size_t rows)
    : columns_(columns), rowCount_(rows), cells_(rows, std::vector<std::string>(columns, " ")),
      bottom_(rows - 1) {}

void TerminalModel::feed(std::string_view bytes) {
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        switch (state_) {
        case State::Escape:
            if (c == '[') {
                state_ = State::Csi;
                parameters_.clear();
            } else {
                if (c == '7') {
                    savedRow_ = row_;
                    savedColumn_ = column_;
                } else if (c == '8') {
                    row_ = savedRow_;
                    column_ = savedColumn_;
                    pendingWrap_ = false;
                }
                state_ = State::Text;
            }
            continue;
        case State::Csi:
            if (byte >= 0x40 && byte <= 0x7E) {
                state_ = State::Text;
                escape(c, parameters_);
            } else {
                parameters_ += c;
            }
            continue;
        case State::Text:
            break;
        }
        if (!partial_.empty()) {
            partial_ += c;
            if (partial_.size() == utf8Length(static_cast<unsigned char>(partial_[0]))) {
                put(partial_);
                partial_.clear();
            }
        } else if (c == '\033') {
            state_ = State::Escape;
        } else if (byte < 0x20 || byte == 0x7F) {
            control(c);
        } else if (byte >= 0xC0) {
            partial_ = std::string(1, c);
        } else {
            put(std::string(1, c));
        }
    }
}

void TerminalModel::put(std::string character) {
    if (pendingWrap_) {
        column_ = 0;
        lineFeed();
    }
    cells_[row_][column_] = std::move(character);
    if (column_ + 1 < columns_) {
        ++column_;
    } else {
        pendingWrap_ = true;
    }
}

void TerminalModel::scrollUp() {
    cells_.erase(cells_.begin() + static_cast<std::ptrdiff_t>(top_));
    cells_.insert(cells_.begin() + static_cast<std::ptrdiff_t>(bottom_),
                  std::vector<std::string>(columns_, " "));
}

void TerminalModel::lineFeed() {
    pendingWrap_ = false;
    if (row_ == bottom_) {
        scrollUp();
    } else if (row_ + 1 < rowCount_) {
        ++row_;
    }
}

void TerminalModel::eraseInLine(std::size_t row, std::size_t from, std::size_t to) {
    static const std::string blank = " ";
    for (std::size_t c = from; c < to && c < columns_; ++c) cells_[row][c] = blank;
}

void TerminalModel::control(char c) {
    switch (c) {
    case '\r': column_ = 0; pendingWrap_ = false; break;
    case '\n': lineFeed(); break;
    case '\b': if (column_ > 0) --column_; pendingWrap_ = false; break;
    case '\t': column_ = std::min(columns_ - 1, (column_ / 8 + 1) * 8); break;
    default: break;  // bell and the rest show nothing
    }
}

void TerminalModel::escape(char final, const std::string& parameters) {
    if (!parameters.empty() && (parameters[0] == '?' || parameters[0] == '>')) return;  // modes
    const auto n = numbers(parameters);
    const std::size_t first = n[0];
    const std::size_t count = std::max<std::size_t>(first, 1);
    pendingWrap_ = false;
    switch (final) {
    case 'A':  // stops at the region's top when it starts inside the region
        row_ = row_ >= top_ + count ? row_ - count : (row_ >= top_ ? top_ : row_ - std::min(row_, count));
        break;
    case 'B': row_ = std::min(row_ <= bottom_ ? bottom_ : rowCount_ - 1, row_ + count); break;
    case 'C': column_ = std::min(columns_ - 1, column_ + count); break;
    case 'D': column_ -= std::min(column_, count); break;
    case 'G': column_ = std::min(columns_, count) - 1; break;
    case 'd': row_ = std::min(rowCount_, count) - 1; break;
    case 'H':
    case 'f':
        row_ = std::min(rowCount_, count) - 1;
        column_ = std::min(columns_, std::max<std::size_t>(n.size() > 1 ? n[1] : 1, 1)) - 1;
        break;
    case 'J':
        if (first == 0) {
            eraseInLine(row_, column_, columns_);
            for (std::size_t r = row_ + 1; r < rowCount_; ++r) eraseInLine(r, 0, columns_);
        } else if (first == 1) {
            for (std::size_t r = 0; r < row_; ++r) eraseInLine(r, 0, columns_);
            eraseInLine(row_, 0, column_ + 1);
        } else {
            for (std::size_t r = 0; r < rowCount_; ++r) eraseInLine(r, 0, columns_);
        }
        break;
    case 'K':
        if (first == 0) eraseInLine(row_, column_, columns_);
        else if (first == 1) eraseInLine(row_, 0, column_ + 1);
        else eraseInLine(row_, 0, columns_);
        break;
    case 'r': {
        const std::size_t top = std::max<std::size_t>(first, 1);
        const std::size_t bottom = n.size() > 1 && n[1] > 0 ? std::min(n[1], rowCount_) : rowCount_;
        if (top < bottom) {
            top_ = top - 1;
            bottom_ = bottom - 1;
        }
        row_ = 0;
        column_ = 0;
        break;
    }
    default: break;  // colours and the rest change nothing that the model keeps
    }
}

std::vector<std::string> TerminalModel::rows() const {
    std::vector<std::string> out;
    for (const auto& row : cells_) {
        std::string line;
        for (const auto& cell : row) line += cell;
        line.erase(line.find_last_not_of(' ') + 1);
        out.push_back(std::move(line));
    }
    return out;
}

std::vector<std::string> TerminalModel::visibleRows() const {
    auto all = rows();
    const auto first = std::find_if(all.begin(), all.end(), [](const auto& r) { return !r.empty(); });
    if (first == all.end()) return {};
    const auto last = std::find_if(all.rbegin(), all.rend(), [](const auto& r) { return !r.empty(); });
    return std::vector<std::string>(first, last.base());
}

}  // namespace qv_platform_testing
