<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>CPrePlanDlg</name>
    <message>
        <source>Add preplan</source>
        <translation>添加预案</translation>
    </message>
    <message>
        <source>Clear preplan</source>
        <translation>清空预案</translation>
    </message>
    <message>
        <source>VideoPlan</source>
        <translation>视频预案</translation>
    </message>
    <message>
        <source>AddtionalPlan</source>
        <translation>附加预案</translation>
    </message>
    <message>
        <source>CombinePlan</source>
        <translation>组合预案</translation>
    </message>
    <message>
        <source>PrePlan up to max(30)!</source>
        <translation>预案数量已达上限（30）！</translation>
    </message>
    <message>
        <source>addPrePlan failed!</source>
        <translation>添加预案失败！</translation>
    </message>
    <message>
        <source>getTVWallLayoutInfo failed!</source>
        <translation>获取电视墙布局失败！</translation>
    </message>
    <message>
        <source>addPrePlanThumbNail failed!</source>
        <translation>添加预案缩略图失败！</translation>
    </message>
    <message>
        <source>The current plan list is empty!</source>
        <translation>当前预案列表为空！</translation>
    </message>
    <message>
        <source>Whether to delete all video plan?</source>
        <translation>是否删除全部视频预案？</translation>
    </message>
    <message>
        <source>Whether to delete all additional plan?</source>
        <translation>是否删除全部附加预案？</translation>
    </message>
    <message>
        <source>Whether to delete all combine plan?</source>
        <translation>是否删除全部组合预案？</translation>
    </message>
    <message>
        <source>Do you want to delete all?</source>
        <translation>是否全部删除？</translation>
    </message>
    <message>
        <source>Clear PrePlan failed!</source>
        <translation>清空预案失败！</translation>
    </message>
    <message>
        <source>addComBinePrePlan failed!</source>
        <translation>添加组合预案失败！</translation>
    </message>
    <message>
        <source>Addtion preplan name is empty</source>
        <translation>附加预案名称为空</translation>
    </message>
    <message>
        <source>get addtion preplan info failed</source>
        <translation>获取附加预案信息失败</translation>
    </message>
    <message>
        <source>clear combinePrePlan cache failed!</source>
        <translation>清除组合预案缓存失败！</translation>
    </message>
    <message>
        <source>getThumbNailInfo failed!</source>
        <translation>获取缩略图信息失败！</translation>
    </message>
</context>
<context>
    <name>CPrePlanThumbNailDlg</name>
    <message>
        <source>Whether to delete the video plan?</source>
        <translation>是否删除该视频预案？</translation>
    </message>
    <message>
        <source>Whether to delete the additional plan?</source>
        <translation>是否删除该附加预案？</translation>
    </message>
    <message>
        <source>Whether to delete the combine plan?</source>
        <translation>是否删除该组合预案？</translation>
    </message>
    <message>
        <source>Do you want to delete it?</source>
        <translation>是否删除？</translation>
    </message>
    <message>
        <source>Invalid Input</source>
        <translation>输入无效</translation>
    </message>
    <message>
        <source>Same plan name</source>
        <translation>预案名称重复</translation>
    </message>
    <message>
        <source>Same CtrID</source>
        <translation>控制号重复</translation>
    </message>
    <message>
        <source>CtrID must greater than 0</source>
        <translation>控制号必须大于0</translation>
    </message>
    <message>
        <source>Empty plan name</source>
        <translation>预案名称为空</translation>
    </message>
    <message>
        <source>Empty CtrID</source>
        <translation>控制号为空</translation>
    </message>
    <message>
        <source>Plan name out range</source>
        <translation>预案名称超出范围</translation>
    </message>
    <message>
        <source>CtrID out range</source>
        <translation>控制号超出范围</translation>
    </message>
    <message>
        <source>Unknown</source>
        <translation>未知</translation>
    </message>
    <message>
        <source>modifyPrePlanName failed</source>
        <translation>修改预案名称失败</translation>
    </message>
    <message>
        <source>modifyPrePlanCtrID failed</source>
        <translation>修改预案控制号失败</translation>
    </message>
    <message>
        <source>ReplacePrePlan failed</source>
        <translation>覆盖预案失败</translation>
    </message>
    <message>
        <source>ReplacePrePlan success</source>
        <translation>覆盖预案成功</translation>
    </message>
    <message>
        <source>loadPrePlans failed</source>
        <translation>调用预案失败</translation>
    </message>
</context>
<context>
    <name>CTVWallPrePlan</name>
    <message>
        <source>VideoPlan</source>
        <translation>视频预案</translation>
    </message>
    <message>
        <source>AddtionPlan</source>
        <translation>附加预案</translation>
    </message>
    <message>
        <source>ComBinePlan</source>
        <translation>组合预案</translation>
    </message>
    <message>
        <source>PlanTour</source>
        <translation>预案轮巡</translation>
    </message>
    <message>
        <source>getPrePlanDetails failed!</source>
        <translation>获取预案详情失败！</translation>
    </message>
</context>
<context>
    <name>ChannelListDelegate</name>
    <message>
        <source>Preview Stream</source>
        <translation>预览码流</translation>
    </message>
    <message>
        <source>Main Stream</source>
        <translation>主码流</translation>
    </message>
    <message>
        <source>Assistant Stream</source>
        <translation>辅码流</translation>
    </message>
</context>
<context>
    <name>ChannelListIntervalWidget</name>
    <message>
        <source>Interval</source>
        <translation>间隔</translation>
    </message>
    <message>
        <source>s</source>
        <translation>秒</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
</context>
<context>
    <name>ChannelListWidget</name>
    <message>
        <source>Channel List</source>
        <translation>通道列表</translation>
    </message>
    <message>
        <source>Main Stream</source>
        <translation>主码流</translation>
    </message>
    <message>
        <source>Assistant Stream</source>
        <translation>辅码流</translation>
    </message>
    <message>
        <source>Preview Stream</source>
        <translation>预览码流</translation>
    </message>
    <message>
        <source>Index</source>
        <translation>序号</translation>
    </message>
    <message>
        <source>IP</source>
        <translation>IP</translation>
    </message>
    <message>
        <source>Channel</source>
        <translation>通道</translation>
    </message>
    <message>
        <source>Interval</source>
        <translation>间隔</translation>
    </message>
    <message>
        <source>Stream Type</source>
        <translation>码流类型</translation>
    </message>
    <message>
        <source>Operation</source>
        <translation>操作</translation>
    </message>
    <message>
        <source>ChannelListWidget</source>
        <translation>通道列表</translation>
    </message>
</context>
<context>
    <name>CombinePlanSelectorDlg</name>
    <message>
        <source>ChoosePlan</source>
        <translation>选择预案</translation>
    </message>
    <message>
        <source>VideoPlan</source>
        <translation>视频预案</translation>
    </message>
    <message>
        <source>AddtionPlan</source>
        <translation>附加预案</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
</context>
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
    <message>
        <source>4 Split</source>
        <translation>4分割</translation>
    </message>
    <message>
        <source>9 Split</source>
        <translation>9分割</translation>
    </message>
    <message>
        <source>16 Split</source>
        <translation>16分割</translation>
    </message>
    <message>
        <source>25 Split</source>
        <translation>25分割</translation>
    </message>
    <message>
        <source>36 Split</source>
        <translation>36分割</translation>
    </message>
    <message>
        <source>MXN</source>
        <translation>M×N分割</translation>
    </message>
    <message>
        <source>Close Channel</source>
        <translation>关闭通道</translation>
    </message>
    <message>
        <source>Window Infomation</source>
        <translation>窗口信息</translation>
    </message>
    <message>
        <source>Channel List</source>
        <translation>通道列表</translation>
    </message>
    <message>
        <source>Bottom</source>
        <translation>置底</translation>
    </message>
    <message>
        <source>Is Touring, if you want to change the signal, please stop the window tour first!</source>
        <translation>窗口正在轮巡，如需更换信号，请先停止窗口轮巡！</translation>
    </message>
    <message>
        <source>Select a window first!</source>
        <translation>请先选择窗口！</translation>
    </message>
    <message>
        <source>The training signal canot exceed 16!</source>
        <translation>轮巡信号不能超过16个！</translation>
    </message>
    <message>
        <source>The number of open windows has reached the upper limit!</source>
        <translation>开窗数量已达上限！</translation>
    </message>
    <message>
        <source>Split failed! Window is Touring now!</source>
        <translation>分割失败！窗口正在轮巡！</translation>
    </message>
    <message>
        <source>Split failed! Exceeding the Split capability!</source>
        <translation>分割失败！超出分割能力！</translation>
    </message>
    <message>
        <source>Window locked!</source>
        <translation>窗口已锁定！</translation>
    </message>
    <message>
        <source>PTZ unsupported!</source>
        <translation>不支持云台！</translation>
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
<context>
    <name>QWindowInfoDialog</name>
    <message>
        <source>WindowInfo</source>
        <translation>窗口信息</translation>
    </message>
    <message>
        <source>窗口ID</source>
        <translation>窗口ID</translation>
    </message>
    <message>
        <source>控制编号</source>
        <translation>控制编号</translation>
    </message>
    <message>
        <source>窗口坐标</source>
        <translation>窗口坐标</translation>
    </message>
    <message>
        <source>窗口大小</source>
        <translation>窗口大小</translation>
    </message>
    <message>
        <source>X</source>
        <translation>X</translation>
    </message>
    <message>
        <source>Y</source>
        <translation>Y</translation>
    </message>
    <message>
        <source>宽</source>
        <translation>宽</translation>
    </message>
    <message>
        <source>高</source>
        <translation>高</translation>
    </message>
    <message>
        <source>Window locked!</source>
        <translation>窗口已锁定！</translation>
    </message>
    <message>
        <source>Window coordinate should be even!</source>
        <translation>窗口坐标应为偶数！</translation>
    </message>
    <message>
        <source>The window must stay inside the screen!</source>
        <translation>窗口不能超出屏幕！</translation>
    </message>
</context>
<context>
    <name>QWndMgrWidget</name>
    <message>
        <source>电视墙</source>
        <translation>电视墙</translation>
    </message>
    <message>
        <source>Lock</source>
        <translation>锁定</translation>
    </message>
    <message>
        <source>Unlock</source>
        <translation>解锁</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>关闭</translation>
    </message>
    <message>
        <source>No.</source>
        <translation>序号</translation>
    </message>
    <message>
        <source>Channel Info</source>
        <translation>通道信息</translation>
    </message>
    <message>
        <source>Operation</source>
        <translation>操作</translation>
    </message>
    <message>
        <source>No Signal</source>
        <translation>无信号</translation>
    </message>
</context>
</TS>
