import com.mivo.media.MidiPlayerPeer;

/**
 * The live MIDI peer with every event it passes to the native synthesizer written down, as hex
 * bytes, one event after the other.
 */
public class RecordingMidiPeer extends MidiPlayerPeer {
    final StringBuffer events = new StringBuffer();

    RecordingMidiPeer() {
        setContentType("audio/midi");
    }

    static String hex(int b) {
        String s = Integer.toHexString(b & 0xFF);
        return s.length() < 2 ? "0" + s : s;
    }

    public void shortMidiEvent(int type, int data1, int data2) {
        events.append(events.length() > 0 ? ", " : "").append(hex(type)).append(' ').append(hex(data1)).append(' ')
            .append(hex(data2));
        super.shortMidiEvent(type, data1, data2);
    }

    public int longMidiEvent(byte[] data, int offset, int length) {
        events.append(events.length() > 0 ? ", " : "").append("long");
        for (int i = 0; i < length; i++) {
            events.append(' ').append(hex(data[offset + i]));
        }
        return super.longMidiEvent(data, offset, length);
    }

    String take() {
        String s = events.length() == 0 ? "none" : events.toString();
        events.setLength(0);
        return s;
    }
}
