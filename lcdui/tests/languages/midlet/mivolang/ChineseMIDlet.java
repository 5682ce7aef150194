package mivolang;

/** Chinese, simplified and traditional: text without spaces, wrapped between any two characters. */
public class ChineseMIDlet extends LanguageMIDlet {
    String[] formTexts() {
        return new String[] {"\u4E2D\u56FD\u8C61\u68CB", "\u6B22\u8FCE\u4F7F\u7528\u4E2D\u56FD\u8C61\u68CB\uFF01\u65B0\u6E38\u620F\u3001\u6B8B\u5C40\u3001\u8BBE\u7F6E", "\u8BF4\u660E",
            "\u7EA2\u65B9\u5148\u8D70\uFF0C\u53CC\u65B9\u8F6E\u6D41\u5404\u8D70\u4E00\u7740\uFF0C\u5148\u5C06\u6B7B\u5BF9\u65B9\u7684\u5C06\u5E05\u8005\u83B7\u80DC\u3002Press 5 to start.", "\u540D\u5B57", "\u68CB\u624B", "\u786E\u5B9A"};
    }

    String[] lines() {
        return new String[] {"\u4E2D\u56FD\u8C61\u68CB \u7B80\u4F53\u4E2D\u6587", "\u7E41\u9AD4\u4E2D\u6587 \u96FB\u8166\u904A\u6232", "\u8F66\u9A6C\u70AE \u5C07\u5E25 \u5175\u5352 123"};
    }
}
