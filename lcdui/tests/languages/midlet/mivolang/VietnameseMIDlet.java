package mivolang;

/**
 * Vietnamese written with its tone marks apart (decomposed, as some phones' editors store it):
 * each letter with its marks must look and measure as the precomposed letter. Prints whether
 * stringWidth of each decomposed line equals its precomposed form's.
 */
public class VietnameseMIDlet extends LanguageMIDlet {
    static final String TIMETABLE = "THO\u031B\u0300I KHO\u0301A BIE\u0302\u0309U";
    static final String[] PRECOMPOSED = {"TH\u1EDCI KH\u00D3A BI\u1EC2U", "Ti\u1EBFng Vi\u1EC7t", "Th\u1EE9 hai, ng\u00E0y 15"};

    String[] formTexts() {
        return new String[] {TIMETABLE, "Li\u0323ch ho\u0323c tu\u00E2\u0300n na\u0300y", "Ghi chu\u0301",
            "Ca\u0301c mo\u0302n ho\u0323c cu\u0309a ba\u0323n \u0111\u01B0\u01A1\u0323c sa\u0306\u0301p x\u00EA\u0301p theo nga\u0300y.",
            "T\u00EAn", "Nguye\u0302\u0303n", "\u0110\u00F4\u0300ng y\u0301"};
    }

    private boolean compared;

    String[] lines() {
        String[] lines = {TIMETABLE, "Tie\u0302\u0301ng Vie\u0323\u0302t", "Thu\u031B\u0301 hai, nga\u0300y 15"};
        javax.microedition.lcdui.Font f = javax.microedition.lcdui.Font.getDefaultFont();
        for (int i = 0; i < lines.length && !compared; i++) {
            System.out.println("line " + i + ": decomposed width "
                + (f.stringWidth(lines[i]) == f.stringWidth(PRECOMPOSED[i]) ? "=" : "!=") + " precomposed");
        }
        compared = true;
        return lines;
    }
}
