package javax.wireless.messaging;

import java.util.Date;

/** A message sent or received through a MessageConnection. */
public interface Message {
    String getAddress();

    void setAddress(String addr);

    Date getTimestamp();
}
