<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>MenuItem</name>
    <message>
        <source>%1</source>
        <translation>%1</translation>
    </message>
</context>
<context>
    <name>OpenWidgetDialog</name>
    <message>
        <source>Row No.</source>
        <translation>行数</translation>
    </message>
    <message>
        <source>Column No.</source>
        <translation>列数</translation>
    </message>
    <message>
        <source>The row number must be between 1 and 20.</source>
        <translation>行数必须在1到20之间。</translation>
    </message>
    <message>
        <source>The column number must be between 1 and 20.</source>
        <translation>列数必须在1到20之间。</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Set Window Number</source>
        <translation>设置窗口数</translation>
    </message>
</context>
<context>
    <name>QPrePlanTourWidget</name>
    <message>
        <source>Stop</source>
        <translation>停止</translation>
    </message>
    <message>
        <source>A plan is touring</source>
        <translation>预案轮巡中</translation>
    </message>
</context>
<context>
    <name>QScenePreviewWidget</name>
    <message>
        <source>Publish</source>
        <translation>发布</translation>
    </message>
</context>
<context>
    <name>QScreenSplitWidget</name>
    <message>
        <source>TV Wall</source>
        <translation>电视墙</translation>
    </message>
    <message>
        <source>Manual</source>
        <translation>手动输入</translation>
    </message>
    <message>
        <source>The row number must be between 1 and 20.</source>
        <translation>行数必须在1到20之间。</translation>
    </message>
    <message>
        <source>The column number must be between 1 and 20.</source>
        <translation>列数必须在1到20之间。</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Please Input Valid Rows and Cols!</source>
        <translation>请输入有效的行数和列数！</translation>
    </message>
    <message>
        <source>Split failed! Exceeding the Split capability!</source>
        <translation>分割失败！超出分割能力！</translation>
    </message>
    <message>
        <source>TV Wall split will clear the current scene,Are you sure you want to split?</source>
        <translation>电视墙分割将清空当前场景，确定要分割吗？</translation>
    </message>
    <message>
        <source>Operation failed!</source>
        <translation>操作失败！</translation>
    </message>
</context>
<context>
    <name>QTvWallOperateWidget</name>
    <message>
        <source>Main Stream</source>
        <translation>主码流</translation>
    </message>
    <message>
        <source>Assist Stream1</source>
        <translation>辅码流1</translation>
    </message>
    <message>
        <source>Assist Stream2</source>
        <translation>辅码流2</translation>
    </message>
    <message>
        <source>Preview Stream</source>
        <translation>预览码流</translation>
    </message>
    <message>
        <source>Unknown channel</source>
        <translation>未知通道</translation>
    </message>
</context>
<context>
    <name>QTvWallWidget</name>
    <message>
        <source>SignalSource</source>
        <translation>信号源</translation>
    </message>
    <message>
        <source>Tasks</source>
        <translation>预案</translation>
    </message>
    <message>
        <source>Signal Source</source>
        <translation>信号源</translation>
    </message>
    <message>
        <source>Signal Group</source>
        <translation>信号分组</translation>
    </message>
    <message>
        <source>There is no TvWall!</source>
        <translation>没有电视墙！</translation>
    </message>
    <message>
        <source>QTvWallWidget</source>
        <translation>电视墙</translation>
    </message>
    <message>
        <source>Exceed max led count.</source>
        <translation>超出最大字幕数量。</translation>
    </message>
    <message>
        <source>Exceed max Time led count.</source>
        <translation>超出最大时间字幕数量。</translation>
    </message>
    <message>
        <source>Exceed max Scroll led count.</source>
        <translation>超出最大滚动字幕数量。</translation>
    </message>
    <message>
        <source>Time led should in 1 screen</source>
        <translation>时间字幕只能位于一个屏幕内</translation>
    </message>
    <message>
        <source>Set OSD failed!</source>
        <translation>设置字幕失败！</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>刷新</translation>
    </message>
    <message>
        <source>SplitScreen</source>
        <translation>分屏</translation>
    </message>
    <message>
        <source>ClearScreen</source>
        <translation>清屏</translation>
    </message>
    <message>
        <source>Preview</source>
        <translation>预监</translation>
    </message>
    <message>
        <source>ScreenSwitch</source>
        <translation>屏幕开关</translation>
    </message>
    <message>
        <source>Lock</source>
        <translation>锁定</translation>
    </message>
    <message>
        <source>ScenePreview</source>
        <translation>场景预览</translation>
    </message>
    <message>
        <source>VirtualLED</source>
        <translation>字幕</translation>
    </message>
    <message>
        <source>BGPicture</source>
        <translation>底图</translation>
    </message>
    <message>
        <source>AutoLayout</source>
        <translation>自动布局</translation>
    </message>
    <message>
        <source>BackDisplay</source>
        <translation>回显</translation>
    </message>
    <message>
        <source>DisplayRegion</source>
        <translation>显示区域</translation>
    </message>
    <message>
        <source>WindowMgr</source>
        <translation>窗口管理</translation>
    </message>
    <message>
        <source>DecodePolicy</source>
        <translation>解码策略</translation>
    </message>
    <message>
        <source>ShowNum</source>
        <translation>屏幕编号</translation>
    </message>
    <message>
        <source>SignalAdjust</source>
        <translation>信号调节</translation>
    </message>
    <message>
        <source>Tips</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>This TvWall will be empty,Are you sure you want to empty?</source>
        <translation>将清空此电视墙，确定要清空吗？</translation>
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
        <source>There is no window in the current TvWall!</source>
        <translation>当前电视墙没有窗口！</translation>
    </message>
    <message>
        <source>The current configuration has been modified. Do you want to discard saving the configuration?</source>
        <translation>当前配置已修改，是否放弃保存配置？</translation>
    </message>
    <message>
        <source>Get TV Wall failed!</source>
        <translation>获取电视墙失败！</translation>
    </message>
    <message>
        <source>Stop prePlanTour faild.</source>
        <translation>停止预案轮巡失败。</translation>
    </message>
    <message>
        <source>The number of open windows has reached the upper limit!</source>
        <translation>开窗数量已达上限！</translation>
    </message>
    <message>
        <source>Set WindowSource failed!</source>
        <translation>设置窗口信号源失败！</translation>
    </message>
    <message>
        <source>Split failed! Exceeding the Split capability!</source>
        <translation>分割失败！超出分割能力！</translation>
    </message>
</context>
</TS>