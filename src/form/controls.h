// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/signal.h"
#include "ports/line_sink.h"
#include "ports/local_text.h"

#include <cstddef>
#include <functional>
#include <string>

namespace telvaro {

/**
 * The window's controls as plain objects. The program's logic reads and
 * changes them; a view (the Qt window, or nothing at all in tests) mirrors
 * them by listening to `viewChanged` and feeds the user's actions in through
 * the `user...` members.
 *
 * Reactions are raised synchronously, nested inside the call that caused
 * them: setting a text box to a new text runs its Change reaction before the
 * setter returns. So a reaction sees the state its cause left, and the
 * settings, the trace and the status line follow each change in its order.
 */
class Control {
public:
    Control() = default;
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;

    bool enabled() const { return m_enabled; }
    void setEnabled(bool enabled);

    /** Raised after any visible property changed; for views only. */
    Signal<> viewChanged;

private:
    bool m_enabled = true;
};

class TextBox : public Control {
public:
    /**
     * maxLength 0 means no limit. Characters are counted by the rules of
     * text, which must outlive the box.
     */
    explicit TextBox(std::size_t maxLength = 0, const LocalText& text = asciiText())
        : m_maxLength(maxLength), m_localText(text) {}

    const std::string& text() const { return m_text; }
    std::size_t maxLength() const { return m_maxLength; }

    /**
     * Keeps at most maxLength characters. A real change raises `change`
     * before returning; setting the text the box already holds raises
     * nothing.
     */
    void setText(const std::string& text);

    /** The user typed: same rules as setText. */
    void userEdit(const std::string& text) { setText(text); }
    /** The input focus left the box. */
    void userLeave() { lostFocus(); }

    Signal<> change;
    Signal<> lostFocus;

private:
    std::string m_text;
    std::size_t m_maxLength;
    const LocalText& m_localText;
};

class CheckBox : public Control {
public:
    bool checked() const { return m_checked; }
    /** Asks checked() when called: for a part that must not know the window. */
    std::function<bool()> asSwitch() const {
        return [this] { return m_checked; };
    }
    /** Setting a new value raises `click`, exactly as a click by the user. */
    void setChecked(bool checked);
    void userClick() { setChecked(!m_checked); }

    Signal<> click;

private:
    bool m_checked = false;
};

class Button : public Control {
public:
    explicit Button(std::string caption = {}) : m_caption(std::move(caption)) {}

    const std::string& caption() const { return m_caption; }
    void setCaption(const std::string& caption);
    void userClick() { click(); }

    Signal<> click;

private:
    std::string m_caption;
};

/**
 * A read-only multi-line text pane, which the user can only select and copy:
 * an append-only log of entries, each on a line of its own. A view keeps its
 * copy by following the events, each raised once per change with only what
 * changed, and shows the newest line.
 */
class Pane final : public Control, public LineSink {
public:
    /**
     * Adds an entry as a new line, CR LF in front of it. A pane already
     * longer than kPaneLimit is cleared first, so a pane stays small however
     * long the program runs.
     */
    void appendLine(std::string_view line) override;
    /** Adds text to the end of the last line. */
    void appendToLastLine(std::string_view suffix) override;
    void clear();

    /** What the pane holds: each entry behind a CR LF. */
    const std::string& text() const { return m_text; }

    /** Raised with each entry added, without the CR LF before it. */
    Signal<std::string_view> lineAppended;
    /** Raised with what was added to the last line. */
    Signal<std::string_view> lastLineExtended;
    Signal<> cleared;

private:
    std::string m_text;
};

/** The window's caption, in its title bar. */
class WindowCaption {
public:
    explicit WindowCaption(std::string text) : m_text(std::move(text)) {}
    WindowCaption(const WindowCaption&) = delete;
    WindowCaption& operator=(const WindowCaption&) = delete;

    const std::string& text() const { return m_text; }
    void setText(const std::string& text);

    /** Raised after the caption changed; for views only. */
    Signal<> viewChanged;

private:
    std::string m_text;
};

/** A clickable label (the "View it" link). */
class Label : public Control {
public:
    void userClick() { click(); }
    Signal<> click;
};

} // namespace telvaro
