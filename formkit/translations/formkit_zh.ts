<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN" sourcelanguage="en">
<context>
    <name>Calendar</name>
    <message>
        <source>SUN</source>
        <translation>日</translation>
    </message>
    <message>
        <source>MON</source>
        <translation>一</translation>
    </message>
    <message>
        <source>TUE</source>
        <translation>二</translation>
    </message>
    <message>
        <source>WED</source>
        <translation>三</translation>
    </message>
    <message>
        <source>THU</source>
        <translation>四</translation>
    </message>
    <message>
        <source>FRI</source>
        <translation>五</translation>
    </message>
    <message>
        <source>SAT</source>
        <translation>六</translation>
    </message>
</context>
<context>
    <name>NXGUI::NxCalendarEx</name>
    <message>
        <source>Start</source>
        <translation>开始</translation>
    </message>
    <message>
        <source>End</source>
        <translation>结束</translation>
    </message>
</context>
<context>
    <name>NxCalendarPrivate</name>
    <message>
        <source>Jan</source>
        <translation>1月</translation>
    </message>
    <message>
        <source>Feb</source>
        <translation>2月</translation>
    </message>
    <message>
        <source>Mar</source>
        <translation>3月</translation>
    </message>
    <message>
        <source>Apr</source>
        <translation>4月</translation>
    </message>
    <message>
        <source>May</source>
        <translation>5月</translation>
    </message>
    <message>
        <source>Jun</source>
        <translation>6月</translation>
    </message>
    <message>
        <source>Jul</source>
        <translation>7月</translation>
    </message>
    <message>
        <source>Aug</source>
        <translation>8月</translation>
    </message>
    <message>
        <source>Sep</source>
        <translation>9月</translation>
    </message>
    <message>
        <source>Oct</source>
        <translation>10月</translation>
    </message>
    <message>
        <source>Nov</source>
        <translation>11月</translation>
    </message>
    <message>
        <source>Dec</source>
        <translation>12月</translation>
    </message>
    <message>
        <source>Yesterday</source>
        <translation>昨天</translation>
    </message>
    <message>
        <source>Today</source>
        <translation>今天</translation>
    </message>
    <message>
        <source>Last week</source>
        <translation>上周</translation>
    </message>
    <message>
        <source>This week</source>
        <translation>本周</translation>
    </message>
    <message>
        <source>Last month</source>
        <translation>上月</translation>
    </message>
    <message>
        <source>This month</source>
        <translation>本月</translation>
    </message>
    <message>
        <source>Last year</source>
        <translation>去年</translation>
    </message>
    <message>
        <source>This year</source>
        <translation>今年</translation>
    </message>
</context>
<context>
    <name>NXGUI::NxCustomDialog</name>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Other</source>
        <translation>其他</translation>
    </message>
</context>
<context>
    <name>NXGUI::NxDialog</name>
    <message>
        <source>Minimize</source>
        <translation>最小化</translation>
    </message>
    <message>
        <source>Maximize</source>
        <translation>最大化</translation>
    </message>
    <message>
        <source>Restore</source>
        <translation>还原</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>关闭</translation>
    </message>
</context>
<context>
    <name>NXGUI::NxPathComboBox</name>
    <message>
        <source>Select Directory</source>
        <translation>选择目录</translation>
    </message>
</context>
<context>
    <name>NXGUI::NxMessageBox</name>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>是</translation>
    </message>
    <message>
        <source>No</source>
        <translation>否</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>关闭</translation>
    </message>
</context>
<context>
    <name>NXGUI::NxTVWallDisplayScreen</name>
    <message>
        <source>Window</source>
        <translation>窗口</translation>
    </message>
    <message>
        <source>TVWall Locked!</source>
        <translation>电视墙已锁定！</translation>
    </message>
    <message>
        <source>Window locked!</source>
        <translation>窗口已锁定！</translation>
    </message>
</context>
<context>
    <name>NXGUI::NxTVWallDisplayTitleItem</name>
    <message>
        <source>Show More</source>
        <translation>显示更多</translation>
    </message>
</context>
<context>
    <name>NXGUI::NxTVWallDisplayVideo</name>
    <message>
        <source>Requesting stream...</source>
        <translation>正在请求码流...</translation>
    </message>
    <message>
        <source>Timeout</source>
        <translation>超时</translation>
    </message>
    <message>
        <source>Camera offline</source>
        <translation>摄像机离线</translation>
    </message>
    <message>
        <source>No such camera</source>
        <translation>平台上无此摄像机</translation>
    </message>
</context>
<context>
    <name>NXGUI::NxTVWallDisplayWindow</name>
    <message>
        <source>Open WindowCircle</source>
        <translation>开启窗口轮巡</translation>
    </message>
    <message>
        <source>close WindowCircle</source>
        <translation>关闭窗口轮巡</translation>
    </message>
    <message>
        <source>Open WindowPtz</source>
        <translation>打开云台控制</translation>
    </message>
    <message>
        <source>Close WindowPtz</source>
        <translation>关闭云台控制</translation>
    </message>
    <message>
        <source>WindowLock</source>
        <translation>锁定窗口</translation>
    </message>
    <message>
        <source>WindowUnLock</source>
        <translation>解锁窗口</translation>
    </message>
    <message>
        <source>Open Volume</source>
        <translation>打开音频</translation>
    </message>
    <message>
        <source>Close Volume</source>
        <translation>关闭音频</translation>
    </message>
    <message>
        <source>Dock</source>
        <translation>停靠</translation>
    </message>
    <message>
        <source>Move</source>
        <translation>移动</translation>
    </message>
    <message>
        <source>Max</source>
        <translation>最大化</translation>
    </message>
    <message>
        <source>Restore</source>
        <translation>还原</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>关闭</translation>
    </message>
    <message>
        <source>Open MeetingMode</source>
        <translation>开启会议模式</translation>
    </message>
    <message>
        <source>close MeetingMode</source>
        <translation>关闭会议模式</translation>
    </message>
    <message>
        <source>Window locked!</source>
        <translation>窗口已锁定！</translation>
    </message>
    <message>
        <source>Hide ptz, window unselected</source>
        <translation>窗口未选中，已隐藏云台</translation>
    </message>
    <message>
        <source>Hide ptz, window moved</source>
        <translation>窗口已移动，已隐藏云台</translation>
    </message>
    <message>
        <source>Hide ptz, window resized</source>
        <translation>窗口大小已改变，已隐藏云台</translation>
    </message>
    <message>
        <source>Window too small to open ptz.</source>
        <translation>窗口太小，无法打开云台。</translation>
    </message>
</context>
<context>
    <name>NXGUI::NxTVWallNormalScreen</name>
    <message>
        <source>Window</source>
        <translation>窗口</translation>
    </message>
</context>
<context>
    <name>NXGUI::NxTVWallNormalWindow</name>
    <message>
        <source>Close</source>
        <translation>关闭</translation>
    </message>
    <message>
        <source>Max</source>
        <translation>最大化</translation>
    </message>
    <message>
        <source>Restore</source>
        <translation>还原</translation>
    </message>
    <message>
        <source>Open Volume</source>
        <translation>打开声音</translation>
    </message>
    <message>
        <source>Close Volume</source>
        <translation>关闭声音</translation>
    </message>
    <message>
        <source>SelfAdaption</source>
        <translation>自适应</translation>
    </message>
    <message>
        <source>Lock</source>
        <translation>锁定</translation>
    </message>
    <message>
        <source>PtzControl</source>
        <translation>云台控制</translation>
    </message>
    <message>
        <source>MeetingMode</source>
        <translation>会议模式</translation>
    </message>
    <message>
        <source>WindowCircle</source>
        <translation>窗口轮巡</translation>
    </message>
</context>
<context>
    <name>NXGUI::NxTVWallNormalWnd</name>
    <message>
        <source>Screen</source>
        <translation>屏幕</translation>
    </message>
</context>
<context>
    <name>NxSavedFile</name>
    <message>
        <source>the disk is full</source>
        <translation>磁盘空间不足</translation>
    </message>
    <message>
        <source>no permission to write there</source>
        <translation>没有写入权限</translation>
    </message>
    <message>
        <source>the disk is read-only</source>
        <translation>磁盘为只读</translation>
    </message>
    <message>
        <source>the disk reported a fault</source>
        <translation>磁盘读写出错</translation>
    </message>
    <message>
        <source>its folder cannot be found</source>
        <translation>找不到所在的文件夹</translation>
    </message>
    <message>
        <source>the file was not written whole</source>
        <translation>文件未能完整写入</translation>
    </message>
    <message>
        <source>the system refused the write (%1)</source>
        <translation>系统拒绝写入（%1）</translation>
    </message>
    <message>
        <source>%1 could not be saved: %2</source>
        <translation>%1未能保存：%2</translation>
    </message>
    <message>
        <source>no permission to read it</source>
        <translation>没有读取权限</translation>
    </message>
    <message>
        <source>the file cannot be read</source>
        <translation>文件无法读取</translation>
    </message>
    <message>
        <source>the system refused the read (%1)</source>
        <translation>系统拒绝读取（%1）</translation>
    </message>
    <message>
        <source>%1 could not be read: %2. It is left as it is and nothing was changed.</source>
        <translation>%1无法读取：%2。文件保持原样，未作任何更改。</translation>
    </message>
    <message>
        <source>its file could not be read (%1); nothing was changed</source>
        <translation>其文件无法读取（%1），未作任何更改</translation>
    </message>
</context>
<context>
    <name>NxFileDialog</name>
    <message>
        <source>%1 bytes</source>
        <translation>%1 字节</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>大小</translation>
    </message>
    <message>
        <source>Save File</source>
        <translation>保存文件</translation>
    </message>
    <message>
        <source>Open File</source>
        <translation>打开文件</translation>
    </message>
</context>
</TS>
