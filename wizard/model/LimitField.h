// One masked limit field of the reference page (the start point or the end point): its
// mask, input template, fill character, whole displayed text and enabled state.
//
// A mask has one character per displayed position: 'D' takes one decimal digit, 'A' one
// letter or digit, and a blank marks a fixed position that shows the input template's
// character and takes no input. Without a mask the field takes any text.
#pragma once

#include <string>
#include <string_view>

// One row of the mask table: the mask, its input template and the text a field gets when
// the mask is set.
struct CLimitMask {
    const char* m_pszMask;
    const char* m_pszInputTemplate;
    const char* m_pszInitialText;
};

// "DD DD DDD DDD", "__:__.___.___", "00:00.000.000" (Tessaly Time (Slow)).
extern const CLimitMask g_fourFieldTimeMask;
// "DD DD DDD DDD D", "__:__.___.___._", "00:00.000.000.0" (Tessaly Time (Fast), Marroq Time).
extern const CLimitMask g_fiveFieldTimeMask;
// "  AAAA", "0x____", "0x0000" (SFN (Diag Counter)).
extern const CLimitMask g_sfnMask;

// The character passed as the fill character with every mask.
constexpr char kLimitFieldFillChar = '0';

class CLimitField {
  public:
    // Empty while the field has no mask.
    const std::string& GetMask() const { return m_strMask; }
    const std::string& GetInputTemplate() const { return m_strInputTemplate; }
    char GetFillChar() const { return m_cFillChar; }
    // The text the field got when its mask was set; empty without a mask.
    const std::string& GetInitialText() const { return m_strInitialText; }
    bool HasMask() const { return !m_strMask.empty(); }
    // The whole displayed text, template characters included.
    const std::string& GetText() const { return m_strText; }
    bool IsEnabled() const { return m_bEnabled; }

    void SetMask(const CLimitMask& mask);
    void ClearMask();
    void SetText(std::string strText) { m_strText = std::move(strText); }
    void Enable(bool bEnable) { m_bEnabled = bEnable; }

    // Whether text is one the field could show with its mask: as many characters as the
    // mask, digits at 'D', letters or digits at 'A', the template's character at every fixed
    // position. Any text fits a field without a mask.
    bool FitsMask(std::string_view text) const;

    // The mask in the syntax of an input mask of a Qt line edit ('9' a digit, 'N' a letter
    // or digit, fixed characters escaped, ";" and the fill character as blank character);
    // empty without a mask.
    std::string GetLineEditInputMask() const;

  private:
    std::string m_strMask;
    std::string m_strInputTemplate;
    std::string m_strInitialText;
    char m_cFillChar = '\0';
    std::string m_strText;
    bool m_bEnabled = false;
};
