<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>CPlanTourSelectorDlg</name>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
</context>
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
        <source>A combined plan is still being added. Press Ok again when it appears.</source>
        <translation>组合预案仍在添加中，请在其出现后再按确定。</translation>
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
    <message>
        <source>A plan is still being saved: wait for the device&apos;s answer.</source>
        <translation>仍在保存预案：请等待设备应答。</translation>
    </message>
    <message>
        <source>The device did not answer the plan&apos;s save in time.</source>
        <translation>设备未及时应答预案保存。</translation>
    </message>
    <message>
        <source>The device did not answer the clearing of the plans in time.</source>
        <translation>设备未及时应答预案清空。</translation>
    </message>
    <message>
        <source>The device did not answer the combined plan&apos;s add in time.</source>
        <translation>设备未及时应答组合预案添加。</translation>
    </message>
    <message>
        <source>saving plan %1</source>
        <translation>保存预案%1</translation>
    </message>
    <message>
        <source>clearing the plans</source>
        <translation>清空预案</translation>
    </message>
    <message>
        <source>adding combined plan %1</source>
        <translation>添加组合预案%1</translation>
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
    <message>
        <source>recalling plan %1</source>
        <translation>调用预案%1</translation>
    </message>
    <message>
        <source>replacing plan %1</source>
        <translation>覆盖预案%1</translation>
    </message>
    <message>
        <source>The device did not answer the plan&apos;s recall in time.</source>
        <translation>设备未及时应答预案调用。</translation>
    </message>
    <message>
        <source>The device did not answer the plan&apos;s replacement in time.</source>
        <translation>设备未及时应答预案覆盖。</translation>
    </message>
</context>
<context>
    <name>CPrePlanTourDlg</name>
    <message>
        <source>Prompt</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>Add will be toured plans</source>
        <translation>添加要轮巡的预案</translation>
    </message>
    <message>
        <source>Clear tour plans</source>
        <translation>清空轮巡预案</translation>
    </message>
    <message>
        <source>Interval</source>
        <translation>间隔</translation>
    </message>
    <message>
        <source>Seconds(10-300)</source>
        <translation>秒(10-300)</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>开始</translation>
    </message>
    <message>
        <source>new CPrePlanTourThumbNailDlg failed</source>
        <translation>创建轮巡预案缩略图失败</translation>
    </message>
    <message>
        <source> has been added</source>
        <translation> 已添加</translation>
    </message>
    <message>
        <source>The current plan list is empty!</source>
        <translation>当前预案列表为空！</translation>
    </message>
    <message>
        <source>Whether to delete the plan list</source>
        <translation>是否删除预案列表</translation>
    </message>
    <message>
        <source>Please Input tour interval</source>
        <translation>请输入轮巡间隔</translation>
    </message>
    <message>
        <source>Number at least two plans: click their tiles in touring order</source>
        <translation>请按轮巡顺序点击预案缩略图，至少为两个预案编号</translation>
    </message>
    <message>
        <source>Start PrePlantour failed</source>
        <translation>启动预案轮巡失败</translation>
    </message>
</context>
<context>
    <name>CPrePlanTourNotice</name>
    <message>
        <source>Start PrePlantour failed</source>
        <translation>启动预案轮巡失败</translation>
    </message>
</context>
<context>
    <name>CPrePlanTourThumbNailDlg</name>
    <message>
        <source>Prompt</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>Whether to delete the plan of the plan list?</source>
        <translation>是否从预案列表中删除该预案？</translation>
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
    <message>
        <source>Reading the plan tour&apos;s state failed!</source>
        <translation>读取预案轮巡状态失败！</translation>
    </message>
    <message>
        <source>Reading the plan tour failed!</source>
        <translation>读取预案轮巡失败！</translation>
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
    <name>NaturalLineEdit</name>
    <message>
        <source>The stay time is at least %1 s</source>
        <translation>停留时间至少为 %1 秒</translation>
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
    <name>DecodePolicyWidget</name>
    <message>
        <source>实时性</source>
        <translation>实时性</translation>
    </message>
    <message>
        <source>流畅性</source>
        <translation>流畅性</translation>
    </message>
    <message>
        <source>Reading the decode policy failed!</source>
        <translation>读取解码策略失败！</translation>
    </message>
    <message>
        <source>Setting the decode policy failed!</source>
        <translation>设置解码策略失败！</translation>
    </message>
</context>
<context>
    <name>DisplayRegionWidget</name>
    <message>
        <source>左边距</source>
        <translation>左边距</translation>
    </message>
    <message>
        <source>上边距</source>
        <translation>上边距</translation>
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
        <source>The decoder&apos;s picture is too large to show here.</source>
        <translation>解码器发来的图片过大，无法在此显示。</translation>
    </message>
</context>
<context>
    <name>FailureNotice</name>
    <message>
        <source>the device is not available</source>
        <translation>设备不可用</translation>
    </message>
    <message>
        <source>error code %1</source>
        <translation>错误码 %1</translation>
    </message>
    <message>
        <source>%1 (%2)</source>
        <translation>%1（%2）</translation>
    </message>
</context>
<context>
    <name>ImageManageWidget</name>
    <message>
        <source>Pictures</source>
        <translation>图片</translation>
    </message>
    <message>
        <source>电视墙底图</source>
        <translation>电视墙底图</translation>
    </message>
    <message>
        <source>底图管理</source>
        <translation>底图管理</translation>
    </message>
    <message>
        <source>浏览</source>
        <translation>浏览</translation>
    </message>
    <message>
        <source>Upload</source>
        <translation>上传</translation>
    </message>
    <message>
        <source>Index</source>
        <translation>序号</translation>
    </message>
    <message>
        <source>TV Wall</source>
        <translation>电视墙</translation>
    </message>
    <message>
        <source>Background Image</source>
        <translation>底图</translation>
    </message>
    <message>
        <source>Enable</source>
        <translation>启用</translation>
    </message>
    <message>
        <source>Operation</source>
        <translation>操作</translation>
    </message>
    <message>
        <source>support </source>
        <translation>支持 </translation>
    </message>
    <message>
        <source> images.</source>
        <translation> 格式的图片。</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>删除</translation>
    </message>
    <message>
        <source>Exceed max image count!</source>
        <translation>超出图片数量上限！</translation>
    </message>
    <message>
        <source>Not support this image type!</source>
        <translation>不支持该图片类型！</translation>
    </message>
    <message>
        <source>Tips</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>Are you sure to delete selected images?</source>
        <translation>确定删除选中的图片吗？</translation>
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
        <source>Upload image failed!</source>
        <translation>上传图片失败！</translation>
    </message>
    <message>
        <source>Delete image failed!</source>
        <translation>删除图片失败！</translation>
    </message>
    <message>
        <source>The TvWall changed meanwhile, nothing was deleted.</source>
        <translation>电视墙已变更，未删除任何图片。</translation>
    </message>
    <message>
        <source>Choose a picture for this block first: a background cannot be switched on without one.</source>
        <translation>请先为该屏块选择一张底图：没有底图不能启用。</translation>
    </message>
    <message>
        <source>Set TV wall background image failed!</source>
        <translation>设置电视墙底图失败！</translation>
    </message>
    <message>
        <source>Reading the pictures failed!</source>
        <translation>读取图片列表失败！</translation>
    </message>
    <message>
        <source>Reading the background picture failed!</source>
        <translation>读取底图失败！</translation>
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
    <name>QObject</name>
    <message>
        <source>No.</source>
        <translation>序号</translation>
    </message>
</context>
<context>
    <name>QPrePlanTourWidget</name>
    <message>
        <source>Stop</source>
        <translation>停止</translation>
    </message>
    <message>
        <source>当前轮巡：</source>
        <translation>当前轮巡：</translation>
    </message>
</context>
<context>
    <name>QRealPlayWidget</name>
    <message>
        <source>CRealPlayWidget</source>
        <translation>实时预览</translation>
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
        <source>Prompt</source>
        <translation>提示</translation>
    </message>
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
        <source>Splitting &quot;%1&quot; into %2 windows will clear its current scene. Are you sure you want to split?</source>
        <translation>将“%1”分割为 %2 个窗口会清空它的当前场景，确定要分割吗？</translation>
    </message>
    <message>
        <source>Operation failed!</source>
        <translation>操作失败！</translation>
    </message>
</context>
<context>
    <name>QScreenSwitchWidget</name>
    <message>
        <source>Walls:</source>
        <translation>屏块：</translation>
    </message>
    <message>
        <source>Walls:</source>
        <comment>column header</comment>
        <translation>屏块</translation>
    </message>
    <message>
        <source>All</source>
        <translation>全部</translation>
    </message>
    <message>
        <source>Power on</source>
        <translation>开屏</translation>
    </message>
    <message>
        <source>Power off</source>
        <translation>关屏</translation>
    </message>
    <message>
        <source>TimerSwitch</source>
        <translation>定时开关屏</translation>
    </message>
    <message>
        <source>Operation</source>
        <translation>操作</translation>
    </message>
    <message>
        <source>The decoder did not tell the power of every screen: those it did not tell show off.</source>
        <translation>解码器未告知全部屏幕的电源状态：未告知的屏幕显示为关。</translation>
    </message>
    <message>
        <source>Reading the screens&apos; power...</source>
        <translation>正在读取屏幕电源状态...</translation>
    </message>
    <message>
        <source>Switching the screens&apos; power...</source>
        <translation>正在切换屏幕电源...</translation>
    </message>
    <message>
        <source>The decoder did not answer the switch in time: whether the screens switched is not known. Their power is read again.</source>
        <translation>解码器未及时应答开关：不知屏幕是否已切换，正在重新读取其电源状态。</translation>
    </message>
    <message>
        <source>Not switched: %1. The decoder refused or did not answer.</source>
        <translation>未能切换：%1。解码器拒绝了请求或未应答。</translation>
    </message>
    <message>
        <source>, </source>
        <translation>、</translation>
    </message>
</context>
<context>
    <name>QScreenTimerWidget</name>
    <message>
        <source>Sunday</source>
        <translation>星期日</translation>
    </message>
    <message>
        <source>Monday</source>
        <translation>星期一</translation>
    </message>
    <message>
        <source>Tuesday</source>
        <translation>星期二</translation>
    </message>
    <message>
        <source>Wednesday</source>
        <translation>星期三</translation>
    </message>
    <message>
        <source>Thursday</source>
        <translation>星期四</translation>
    </message>
    <message>
        <source>Friday</source>
        <translation>星期五</translation>
    </message>
    <message>
        <source>Saturday</source>
        <translation>星期六</translation>
    </message>
    <message>
        <source>TimerSwitch</source>
        <translation>定时开关屏</translation>
    </message>
    <message>
        <source>Walls:</source>
        <translation>屏块：</translation>
    </message>
    <message>
        <source>Weeks:</source>
        <translation>星期：</translation>
    </message>
    <message>
        <source>Time%1</source>
        <translation>时段%1</translation>
    </message>
    <message>
        <source>StartTime</source>
        <translation>开始时间</translation>
    </message>
    <message>
        <source>EndTime</source>
        <translation>结束时间</translation>
    </message>
    <message>
        <source>Prompt</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>not support timing switch!</source>
        <translation>不支持定时开关屏！</translation>
    </message>
    <message>
        <source>the[%1]begin time equals end time!</source>
        <translation>第[%1]时段开始时间等于结束时间！</translation>
    </message>
    <message>
        <source>the[%1]begin time less than end time!</source>
        <translation>第[%1]时段开始时间应小于结束时间！</translation>
    </message>
    <message>
        <source>time range not correct!</source>
        <translation>时间段设置不正确！</translation>
    </message>
    <message>
        <source>Ranges %1 and %2 overlap: a range must begin after the second the other one ends.</source>
        <translation>第%1时段与第%2时段重叠：一个时段必须在另一个时段结束那一秒之后才能开始。</translation>
    </message>
    <message>
        <source>set Wall[%1] failed!</source>
        <translation>设置屏块[%1]失败！</translation>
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
        <source>The dropped source cannot be shown: its device is not online!</source>
        <translation>拖入的信号源无法显示：其设备不在线！</translation>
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
    <message>
        <source>Window %1</source>
        <translation>窗口 %1</translation>
    </message>
    <message>
        <source>closing %1</source>
        <translation>关闭%1</translation>
    </message>
    <message>
        <source>moving %1</source>
        <translation>移动%1</translation>
    </message>
    <message>
        <source>raising %1</source>
        <translation>置顶%1</translation>
    </message>
    <message>
        <source>lowering %1</source>
        <translation>置底%1</translation>
    </message>
    <message>
        <source>locking or unlocking %1</source>
        <translation>锁定或解锁%1</translation>
    </message>
    <message>
        <source>docking %1</source>
        <translation>停靠%1</translation>
    </message>
    <message>
        <source>the meeting mode of %1</source>
        <translation>%1的会议模式</translation>
    </message>
    <message>
        <source>switching the tour of %1</source>
        <translation>切换%1的轮巡</translation>
    </message>
    <message>
        <source>opening a window</source>
        <translation>打开窗口</translation>
    </message>
    <message>
        <source>replacing %1</source>
        <translation>替换%1</translation>
    </message>
    <message>
        <source>splitting the block</source>
        <translation>分割屏块</translation>
    </message>
    <message>
        <source>the source of %1</source>
        <translation>%1的信号源</translation>
    </message>
    <message>
        <source>the tour list of %1</source>
        <translation>%1的轮巡列表</translation>
    </message>
    <message>
        <source>the sound of %1</source>
        <translation>%1的声音</translation>
    </message>
    <message>
        <source>the decode policy of %1</source>
        <translation>%1的解码策略</translation>
    </message>
    <message>
        <source>reading the block&apos;s windows</source>
        <translation>读取屏块的窗口</translation>
    </message>
    <message>
        <source>reading %1</source>
        <translation>读取%1</translation>
    </message>
    <message>
        <source>writing the wall&apos;s scene</source>
        <translation>写入电视墙场景</translation>
    </message>
    <message>
        <source>a request</source>
        <translation>一个请求</translation>
    </message>
    <message>
        <source>%1 is closing: nothing more is sent to it.</source>
        <translation>%1正在关闭，不再向其发送请求。</translation>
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
        <source>The TvWall changed meanwhile, nothing was emptied.</source>
        <translation>电视墙已变更，未清空任何内容。</translation>
    </message>
    <message>
        <source>The TvWall changed meanwhile, the caption was not saved.</source>
        <translation>电视墙已变更，字幕未保存。</translation>
    </message>
    <message>
        <source>The caption was changed meanwhile, it was not saved.</source>
        <translation>字幕已被修改，本次修改未保存。</translation>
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
        <source>The wall's device did not answer in time.</source>
        <translation>电视墙设备未及时应答。</translation>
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
        <source>Open window failed! (error code %1)</source>
        <translation>开窗失败！（错误码 %1）</translation>
    </message>
    <message>
        <source>Set WindowSource failed!</source>
        <translation>设置窗口信号源失败！</translation>
    </message>
    <message>
        <source>Split failed! Exceeding the Split capability!</source>
        <translation>分割失败！超出分割能力！</translation>
    </message>
    <message>
        <source>SubTitle Setting</source>
        <translation>字幕设置</translation>
    </message>
    <message>
        <source>Select a window first!</source>
        <translation>请先选择窗口！</translation>
    </message>
    <message>
        <source>Invalid video source!</source>
        <translation>无效的视频源！</translation>
    </message>
    <message>
        <source>Close window cycle first!</source>
        <translation>请先关闭窗口轮巡！</translation>
    </message>
    <message>
        <source>Source type not correct!</source>
        <translation>信号源类型不正确！</translation>
    </message>
    <message>
        <source>Close window failed!</source>
        <translation>关窗失败！</translation>
    </message>
    <message>
        <source>Move window failed!</source>
        <translation>移动窗口失败！</translation>
    </message>
    <message>
        <source>Raising the window failed!</source>
        <translation>窗口置顶失败！</translation>
    </message>
    <message>
        <source>Lowering the window failed!</source>
        <translation>窗口置底失败！</translation>
    </message>
    <message>
        <source>Switching the window&apos;s tour failed!</source>
        <translation>切换窗口轮巡失败！</translation>
    </message>
    <message>
        <source>Reading the window&apos;s tour list failed!</source>
        <translation>读取窗口轮巡列表失败！</translation>
    </message>
    <message>
        <source>Reading the window&apos;s tour state failed!</source>
        <translation>读取窗口轮巡状态失败！</translation>
    </message>
    <message>
        <source>Switching the window&apos;s sound failed!</source>
        <translation>切换窗口声音失败！</translation>
    </message>
    <message>
        <source>Reading the windows&apos; sound failed!</source>
        <translation>读取窗口声音失败！</translation>
    </message>
    <message>
        <source>Reading the windows failed!</source>
        <translation>读取窗口信息失败！</translation>
    </message>
    <message>
        <source>Split failed!</source>
        <translation>分割失败！</translation>
    </message>
    <message>
        <source>Wall scene request failed!</source>
        <translation>电视墙场景请求失败！</translation>
    </message>
    <message>
        <source>These are the windows last known on this wall: the platform cannot report its windows, and they may have changed while it was logged out.</source>
        <translation>这些是此电视墙上最后已知的窗口：平台无法报告其窗口，平台登出期间它们可能已经改变。</translation>
    </message>
    <message>
        <source>The platform cannot report the windows of this wall: it may show windows not drawn here, and the first window opened here clears them.</source>
        <translation>平台无法报告此电视墙的窗口：墙上可能有此处未画出的窗口，在此打开的第一个窗口会将其清除。</translation>
    </message>
    <message>
        <source>Locking the wall failed!</source>
        <translation>锁定电视墙失败！</translation>
    </message>
    <message>
        <source>Unlocking the wall failed!</source>
        <translation>解锁电视墙失败！</translation>
    </message>
    <message>
        <source>Showing the screen numbers failed!</source>
        <translation>显示屏幕编号失败！</translation>
    </message>
    <message>
        <source>Hiding the screen numbers failed!</source>
        <translation>隐藏屏幕编号失败！</translation>
    </message>
    <message>
        <source>Switching the meeting mode failed!</source>
        <translation>切换会议模式失败！</translation>
    </message>
    <message>
        <source>Locking the window failed!</source>
        <translation>锁定窗口失败！</translation>
    </message>
    <message>
        <source>Unlocking the window failed!</source>
        <translation>解锁窗口失败！</translation>
    </message>
    <message>
        <source>Switching the window&apos;s dock failed!</source>
        <translation>切换窗口停靠失败！</translation>
    </message>
    <message>
        <source>Reading the captions failed!</source>
        <translation>读取字幕失败！</translation>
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
    <message>
        <source>The window was closed meanwhile, nothing was moved.</source>
        <translation>窗口已被关闭，未移动任何窗口。</translation>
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
<context>
    <name>SignalAdjustWidget</name>
    <message>
        <source>亮度</source>
        <translation>亮度</translation>
    </message>
    <message>
        <source>对比度</source>
        <translation>对比度</translation>
    </message>
    <message>
        <source>饱和度</source>
        <translation>饱和度</translation>
    </message>
    <message>
        <source>上边距</source>
        <translation>上边距</translation>
    </message>
    <message>
        <source>下边距</source>
        <translation>下边距</translation>
    </message>
    <message>
        <source>左边距</source>
        <translation>左边距</translation>
    </message>
    <message>
        <source>右边距</source>
        <translation>右边距</translation>
    </message>
</context>
<context>
    <name>SubTitleManageWidget</name>
    <message>
        <source>TV Wall</source>
        <translation>电视墙</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>添加</translation>
    </message>
    <message>
        <source>Index</source>
        <translation>序号</translation>
    </message>
    <message>
        <source>Text</source>
        <translation>文本</translation>
    </message>
    <message>
        <source>Operation</source>
        <translation>操作</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>编辑</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>删除</translation>
    </message>
    <message>
        <source>SubTitle Add</source>
        <translation>添加字幕</translation>
    </message>
    <message>
        <source>SubTitle Setting</source>
        <translation>字幕设置</translation>
    </message>
</context>
<context>
    <name>SubTitleSettingWidget</name>
    <message>
        <source>simSun</source>
        <translation>宋体</translation>
    </message>
    <message>
        <source>simHei</source>
        <translation>黑体</translation>
    </message>
    <message>
        <source>simsun</source>
        <translation>宋体</translation>
    </message>
    <message>
        <source>FZHTFW</source>
        <translation>方正黑体繁体</translation>
    </message>
    <message>
        <source>FZHTJW</source>
        <translation>方正黑体简体</translation>
    </message>
    <message>
        <source>FZKTJW</source>
        <translation>方正楷体简体</translation>
    </message>
    <message>
        <source>Show</source>
        <translation>显示</translation>
    </message>
    <message>
        <source>TV Wall</source>
        <translation>电视墙</translation>
    </message>
    <message>
        <source>Type</source>
        <translation>类型</translation>
    </message>
    <message>
        <source>Text</source>
        <translation>文本</translation>
    </message>
    <message>
        <source>Width</source>
        <translation>宽</translation>
    </message>
    <message>
        <source>Height</source>
        <translation>高</translation>
    </message>
    <message>
        <source>Left</source>
        <translation>左边距</translation>
    </message>
    <message>
        <source>Top</source>
        <translation>上边距</translation>
    </message>
    <message>
        <source>Back color</source>
        <translation>背景色</translation>
    </message>
    <message>
        <source>Alpha</source>
        <translation>不透明度</translation>
    </message>
    <message>
        <source>Font type</source>
        <translation>字体</translation>
    </message>
    <message>
        <source>Font size</source>
        <translation>字号</translation>
    </message>
    <message>
        <source>Font color</source>
        <translation>字体颜色</translation>
    </message>
    <message>
        <source>Font spacing</source>
        <translation>字间距</translation>
    </message>
    <message>
        <source>Direction</source>
        <translation>方向</translation>
    </message>
    <message>
        <source>Horizontal</source>
        <translation>横排</translation>
    </message>
    <message>
        <source>Vertical</source>
        <translation>竖排</translation>
    </message>
    <message>
        <source>Align</source>
        <translation>对齐</translation>
    </message>
    <message>
        <source>Align left</source>
        <translation>左对齐</translation>
    </message>
    <message>
        <source>Align middle</source>
        <translation>居中</translation>
    </message>
    <message>
        <source>Align right</source>
        <translation>右对齐</translation>
    </message>
    <message>
        <source>Scroll Type</source>
        <translation>滚动方向</translation>
    </message>
    <message>
        <source>Scroll Speed</source>
        <translation>滚动速度</translation>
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
        <source>The screen&apos;s size in pixels is unknown: the caption cannot be placed.</source>
        <translation>屏块的像素尺寸未知，无法放置字幕。</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>时间</translation>
    </message>
    <message>
        <source>To Right</source>
        <translation>向右</translation>
    </message>
    <message>
        <source>To Left</source>
        <translation>向左</translation>
    </message>
    <message>
        <source>Down</source>
        <translation>向下</translation>
    </message>
    <message>
        <source>Up</source>
        <translation>向上</translation>
    </message>
    <message>
        <source>Caption can&apos;t be empty</source>
        <translation>字幕不能为空</translation>
    </message>
</context>
<context>
    <name>BlockOrder</name>
    <message>
        <source>The device has not answered %1 yet; %2 waits for it.</source>
        <translation>设备尚未应答%1，%2正在等待。</translation>
    </message>
    <message>
        <source>The device did not answer %1 in time.</source>
        <translation>设备未及时应答%1。</translation>
    </message>
    <message>
        <source>The device has not yet finished what was asked of this block before: %1 waits for it.</source>
        <translation>设备尚未完成此前对该屏块的请求，%1正在等待。</translation>
    </message>
    <message>
        <source>The device is slow to answer; %1 waits for it.</source>
        <translation>设备应答较慢，%1正在等待。</translation>
    </message>
    <message>
        <source>The device still holds a request of a block: nothing more is sent to that block until it ends it. Log the device out and in again to end it.</source>
        <translation>设备仍未结束某屏块的请求：在其结束前不再向该屏块发送任何请求。请注销设备并重新登录以结束该请求。</translation>
    </message>
    <message>
        <source>The window has left the wall meanwhile: %1 is not sent.</source>
        <translation>该窗口已在此期间离开电视墙：%1的请求未发送。</translation>
    </message>
</context>
<context>
    <name>FavoriteTree</name>
    <message>
        <source>This wall keeps no signal groups.</source>
        <translation>此电视墙没有信号分组。</translation>
    </message>
</context>
</TS>
