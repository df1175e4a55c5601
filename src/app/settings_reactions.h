#pragma once

namespace telvaro {

class Form;
class Settings;
class Trace;

/** How the receive-log path is stored: upper-cased, or exactly as chosen. */
enum class PathLetterCase { Upper, AsChosen };

/**
 * Upper-casing names another file where file names are case-sensitive, so
 * the path is kept as chosen there.
 */
#ifdef _WIN32
inline constexpr PathLetterCase kNativePathLetterCase = PathLetterCase::Upper;
#else
inline constexpr PathLetterCase kNativePathLetterCase = PathLetterCase::AsChosen;
#endif

/**
 * The reactions that store a setting the moment the operator changes it.
 * The two check boxes do nothing while start-up loads them from the file.
 */
class SettingsReactions {
public:
    /** All references must outlive the reactions. */
    SettingsReactions(Form& form, const Settings& settings, const Trace& trace, const bool& loading,
                      PathLetterCase pathCase)
        : m_form(form), m_settings(settings), m_trace(trace), m_loading(loading),
          m_pathCase(pathCase) {}

    /** Connects each reaction to its control. */
    void connect();

    void autoMonClicked();
    /** Ticking starts a fresh trace file that begins with the window caption. */
    void traceClicked();
    void callsignLeft();
    /** Only a full six-character locator is stored. */
    void locatorLeft();
    void rxLogChanged();

private:
    Form& m_form;
    const Settings& m_settings;
    const Trace& m_trace;
    const bool& m_loading;
    PathLetterCase m_pathCase;
};

} // namespace telvaro
