<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN" sourcelanguage="en">
<context>
    <name>ConfigBackup</name>
    <message>
        <source>Every file is as it was before the import. Import the archive again to try once more.</source>
        <translation>所有文件均保持导入前的状态。如需重试，请再次导入该备份文件。</translation>
    </message>
    <message>
        <source>Nothing of it is in place: the import is kept and put in place at the next start.</source>
        <translation>其中任何内容均未生效：导入已保留，将在下次启动时生效。</translation>
    </message>
    <message>
        <source>Not every file could be put back as it was; the next start tries again.</source>
        <translation>部分文件未能恢复为原状；下次启动时将再次尝试。</translation>
    </message>
    <message>
        <source>The last start was cut short while it put it in place.</source>
        <translation>上次启动在使其生效的过程中被中断。</translation>
    </message>
</context>
<context>
    <name>CMainPrePlan</name>
    <message>
        <source>no Device online</source>
        <translation>没有在线设备</translation>
    </message>
    <message>
        <source>getAllTvWallBaseInfo failed</source>
        <translation>获取电视墙列表失败</translation>
    </message>
    <message>
        <source>syncGetPrePlanBasicInfos failed</source>
        <translation>获取电视墙预案列表失败</translation>
    </message>
    <message>
        <source>get ambixPreplan failed</source>
        <translation>获取情景模式失败</translation>
    </message>
    <message>
        <source>TVwall Dev </source>
        <translation>电视墙设备 </translation>
    </message>
    <message>
        <source> can not find</source>
        <translation> 未找到</translation>
    </message>
    <message>
        <source>TVwall name </source>
        <translation>电视墙 </translation>
    </message>
    <message>
        <source> not exist</source>
        <translation> 不存在</translation>
    </message>
    <message>
        <source>TVwall preplan </source>
        <translation>电视墙预案 </translation>
    </message>
    <message>
        <source> enable failed</source>
        <translation> 启用失败</translation>
    </message>
    <message>
        <source> screen power failed</source>
        <translation> 屏幕开关失败</translation>
    </message>
    <message>
        <source>setScreenPower failed</source>
        <translation>屏幕开关失败</translation>
    </message>
    <message>
        <source>can not find any online ambixdevices</source>
        <translation>未找到在线的中控设备</translation>
    </message>
    <message>
        <source>AMBIX Dev </source>
        <translation>中控设备 </translation>
    </message>
    <message>
        <source>AMBIX preplan </source>
        <translation>情景模式 </translation>
    </message>
</context>
<context>
    <name>CMainPrePlanButton</name>
    <message>
        <source>Remove</source>
        <translation>移除</translation>
    </message>
    <message>
        <source>%1 (unavailable)</source>
        <translation>%1（不可用）</translation>
    </message>
    <message>
        <source>%1 could not be read: this choice stays in the plan as it was.</source>
        <translation>无法读取 %1：此项按原样保留在预案中。</translation>
    </message>
    <message>
        <source>%1 (reading...)</source>
        <translation>%1（正在读取...）</translation>
    </message>
    <message>
        <source>%1 is being read: this choice stays in the plan as it was until then.</source>
        <translation>正在读取 %1：读取完成前此项按原样保留在预案中。</translation>
    </message>
</context>
<context>
    <name>CMainPrePlanDlg</name>
    <message>
        <source>The plan %1 holds no TV-wall pre-plan, scene mode or screen switch: nothing was enabled. Choose what it enables with its edit button.</source>
        <translation>预案 %1 未包含电视墙预案、场景模式或屏幕开关，未启用任何内容。请用其编辑按钮选择要启用的内容。</translation>
    </message>
    <message>
        <source>SystemModel</source>
        <translation>系统模式</translation>
    </message>
    <message>
        <source>Edit pre-plans</source>
        <translation>编辑预案</translation>
    </message>
    <message>
        <source>Prompt</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>enable main preplan success</source>
        <translation>启用首页预案成功</translation>
    </message>
    <message>
        <source>The pre-plan file %1 cannot be read (%2). It is kept as it is, and pre-plans cannot be added, changed or deleted until it is restored from a backup, or removed and Velmora started again to begin without pre-plans.</source>
        <translation>无法读取预案文件 %1（%2）。该文件保持原样；在从备份恢复该文件，或删除该文件并重新启动 Velmora（从无预案开始）之前，无法添加、修改或删除预案。</translation>
    </message>
    <message>
        <source>The pre-plan file %1</source>
        <translation>预案文件 %1</translation>
    </message>
    <message>
        <source>Pre-plans cannot be added, changed or deleted until it can be read again.</source>
        <translation>在能再次读取该文件之前，无法添加、修改或删除预案。</translation>
    </message>
    <message>
        <source>fail to enable main preplan</source>
        <translation>启用首页预案失败</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>错误</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>是</translation>
    </message>
</context>
<context>
    <name>CMainPrePlanEditDlg</name>
    <message>
        <source>PlanName</source>
        <translation>预案名称</translation>
    </message>
    <message>
        <source>%1 could not be read: its choices stay in the plan as they were (marked unavailable).</source>
        <translation>无法读取 %1：其上的选项按原样保留在预案中（标为不可用）。</translation>
    </message>
    <message>
        <source>Rename</source>
        <translation>重命名</translation>
    </message>
    <message>
        <source>Cancel renaming</source>
        <translation>取消重命名</translation>
    </message>
    <message>
        <source>ChoosedPlan</source>
        <translation>已选预案</translation>
    </message>
    <message>
        <source>Keep the name</source>
        <translation>保留名称</translation>
    </message>
    <message>
        <source>getAllSelectedPrePlan failed</source>
        <translation>获取已选预案失败</translation>
    </message>
    <message>
        <source>No TVwallPrepaln choosed</source>
        <translation>未选择电视墙预案</translation>
    </message>
    <message>
        <source>PlanName is empty</source>
        <translation>预案名称为空</translation>
    </message>
    <message>
        <source>addOneMainPagePlan failed</source>
        <translation>保存首页预案失败</translation>
    </message>
    <message>
        <source>The MainPreplan already exist</source>
        <translation>该首页预案已存在</translation>
    </message>
    <message>
        <source>No prepaln choosed</source>
        <translation>未选择预案</translation>
    </message>
    <message>
        <source>The preplan already exist</source>
        <translation>该预案已存在</translation>
    </message>
    <message>
        <source>Modify PlanName failed</source>
        <translation>修改预案名称失败</translation>
    </message>
    <message>
        <source>The plan file cannot hold this change: it keeps at most %1 plans, %2 entries in a plan, %3 bytes in a name and %4 MiB in all. &quot;%5&quot; is not saved.</source>
        <translation>预案文件无法容纳此更改：最多保存 %1 个预案，每个预案最多 %2 项，每个名称最多 %3 字节，总共最多 %4 MiB。“%5”未保存。</translation>
    </message>
    <message>
        <source>The home plan %1</source>
        <translation>首页预案%1</translation>
    </message>
</context>
<context>
    <name>CMainScreenStatuDisPlayDlg</name>
    <message>
        <source>ScreenOn</source>
        <translation>开屏</translation>
    </message>
    <message>
        <source>ScreenOff</source>
        <translation>关屏</translation>
    </message>
</context>
<context>
    <name>CMainPlanDisplayBase</name>
    <message>
        <source>%1 (reading...)</source>
        <translation>%1（正在读取...）</translation>
    </message>
</context>
<context>
    <name>CPrePlanDetails</name>
    <message>
        <source>TVwallPlan</source>
        <translation>电视墙预案</translation>
    </message>
    <message>
        <source>AmbixPrePlan</source>
        <translation>情景模式</translation>
    </message>
    <message>
        <source>SCreenSwitch</source>
        <translation>屏幕开关</translation>
    </message>
    <message>
        <source>addTVWallPrePlan faild</source>
        <translation>加载电视墙预案失败</translation>
    </message>
    <message>
        <source>addAMBIXPrePlan failed</source>
        <translation>加载情景模式失败</translation>
    </message>
    <message>
        <source>addScreenStatuItem failed</source>
        <translation>加载屏幕开关失败</translation>
    </message>
    <message>
        <source>editTVWallPrePlan failed</source>
        <translation>恢复电视墙预案失败</translation>
    </message>
    <message>
        <source>editAMBIXPrePlan failed</source>
        <translation>恢复情景模式失败</translation>
    </message>
</context>
<context>
    <name>CTitleBar</name>
    <message>
        <source>Setting</source>
        <translation>设置</translation>
    </message>
    <message>
        <source>Skin</source>
        <translation>皮肤</translation>
    </message>
    <message>
        <source>Menu</source>
        <translation>菜单</translation>
    </message>
    <message>
        <source>Minimize</source>
        <translation>最小化</translation>
    </message>
    <message>
        <source>Maximize</source>
        <translation>最大化</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>关闭</translation>
    </message>
    <message>
        <source>Restore</source>
        <translation>还原</translation>
    </message>
</context>
<context>
    <name>MainMenu</name>
    <message>
        <source>Change Skin</source>
        <translation>更换皮肤</translation>
    </message>
    <message>
        <source>About Us</source>
        <translation>关于我们</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>退出登录</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>帮助</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>注销</translation>
    </message>
    <message>
        <source>The manual %1 cannot be found.</source>
        <translation>找不到使用手册：
%1</translation>
    </message>
    <message>
        <source>No viewer could open the manual %1.</source>
        <translation>没有可以打开使用手册的查看程序：
%1</translation>
    </message>
</context>
<context>
    <name>MainPrePlanItem</name>
    <message>
        <source>Edit</source>
        <translation>编辑</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>删除</translation>
    </message>
</context>
<context>
    <name>MainPrePlanPage</name>
    <message>
        <source>Click to add preplan</source>
        <translation>点击添加预案</translation>
    </message>
    <message>
        <source>Previous page</source>
        <translation>上一页</translation>
    </message>
    <message>
        <source>Next page</source>
        <translation>下一页</translation>
    </message>
    <message>
        <source>enable mainpreplan %1</source>
        <translation>启用首页预案 %1</translation>
    </message>
    <message>
        <source>Edit MainPrePlan</source>
        <translation>编辑首页预案</translation>
    </message>
    <message>
        <source>Add MainPrePlan</source>
        <translation>添加首页预案</translation>
    </message>
    <message>
        <source>Prompt</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>add mainpreplan %1 success</source>
        <translation>添加首页预案 %1 成功</translation>
    </message>
    <message>
        <source>edit mainpreplan %1 success</source>
        <translation>编辑首页预案 %1 成功</translation>
    </message>
    <message>
        <source>Tips</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>Are you sure to delete item?</source>
        <translation>确定要删除该项吗？</translation>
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
        <source>delete mainpreplan %1 failed</source>
        <translation>删除首页预案 %1 失败</translation>
    </message>
    <message>
        <source>delete mainpreplan %1 success</source>
        <translation>删除首页预案 %1 成功</translation>
    </message>
    <message>
        <source>The home plan %1</source>
        <translation>首页预案%1</translation>
    </message>
</context>
<context>
    <name>QAboutDialog</name>
    <message>
        <source>QAboutDialog</source>
        <translation>关于</translation>
    </message>
    <message>
        <source>Version</source>
        <translation>版本</translation>
    </message>
    <message>
        <source>Date</source>
        <translation>日期</translation>
    </message>
    <message>
        <source>About</source>
        <translation>关于</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Velmora is running.</source>
        <translation>Velmora 已在运行。</translation>
    </message>
    <message>
        <source>Velmora could not read its settings file %1 (%2). This run uses the default settings and writes none of them; the file is left as it is.</source>
        <translation>Velmora 无法读取其设置文件 %1（%2）。本次运行使用默认设置，且不写入任何设置；该文件保持原样。</translation>
    </message>
    <message>
        <source>The imported configuration could not be put in place:</source>
        <translation>导入的配置无法生效：</translation>
    </message>
    <message>
        <source>Prompt</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>Reboot to change the skin?</source>
        <translation>需要重启程序才能更换皮肤。
是否现在重启？</translation>
    </message>
    <message>
        <source>No.</source>
        <translation>序号</translation>
    </message>
    <message>
        <source>Velmora finds no folder for its data: no home folder is known, and this user has no private runtime folder (XDG_RUNTIME_DIR) to use in its place.</source>
        <translation>Velmora 找不到存放数据的文件夹：未知用户主目录，且该用户没有可替代使用的私有运行时文件夹（XDG_RUNTIME_DIR）。</translation>
    </message>
    <message>
        <source>Velmora cannot create its data folder %1, and this user has no private runtime folder (XDG_RUNTIME_DIR) to use in its place.</source>
        <translation>Velmora 无法创建数据文件夹 %1，且该用户没有可替代使用的私有运行时文件夹（XDG_RUNTIME_DIR）。</translation>
    </message>
    <message>
        <source>Velmora cannot create its data folder %1. This run keeps its settings, operators and log in %2, which lasts only until this user logs out.</source>
        <translation>Velmora 无法创建数据文件夹 %1。本次运行的设置、操作员和日志保存在 %2 中，该用户注销后即被清除。</translation>
    </message>
    <message>
        <source>Velmora cannot take its lock file %1 (%2), so it cannot tell whether it is already running.</source>
        <translation>Velmora 无法获取锁文件 %1（%2），因此无法判断程序是否已在运行。</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>信息</translation>
    </message>
</context>
<context>
    <name>QSystemConfig</name>
    <message>
        <source>Save the configuration backup</source>
        <translation>保存配置备份</translation>
    </message>
    <message>
        <source>SystemConfig</source>
        <translation>系统设置</translation>
    </message>
    <message>
        <source>Log</source>
        <translation>日志</translation>
    </message>
    <message>
        <source>Backup</source>
        <translation>备份</translation>
    </message>
    <message>
        <source>LogTime</source>
        <translation>日志时间</translation>
    </message>
    <message>
        <source>User</source>
        <translation>用户</translation>
    </message>
    <message>
        <source>LogType</source>
        <translation>日志类型</translation>
    </message>
    <message>
        <source>LogContent</source>
        <translation>日志内容</translation>
    </message>
    <message>
        <source>AllType</source>
        <translation>全部类型</translation>
    </message>
    <message>
        <source>SystemType</source>
        <translation>系统日志</translation>
    </message>
    <message>
        <source>OperatorType</source>
        <translation>操作日志</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>时间</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>查询</translation>
    </message>
    <message>
        <source>SearchTotal</source>
        <translation>查询总数</translation>
    </message>
    <message>
        <source>Prompt</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>query log fail</source>
        <translation>查询日志失败</translation>
    </message>
    <message>
        <source>SearchTotal%1</source>
        <translation>查询总数：%1</translation>
    </message>
    <message>
        <source>ImportConfig</source>
        <translation>导入配置</translation>
    </message>
    <message>
        <source>ExportConfig</source>
        <translation>导出配置</translation>
    </message>
    <message>
        <source>Open File</source>
        <translation>打开文件</translation>
    </message>
    <message>
        <source>data File(*.velmoradata)</source>
        <translation>数据文件(*.velmoradata)</translation>
    </message>
    <message>
        <source>Export failed</source>
        <translation>导出失败</translation>
    </message>
    <message>
        <source>Export success</source>
        <translation>导出成功</translation>
    </message>
    <message>
        <source>Backup ExportConfig[Export%1]</source>
        <translation>备份 导出配置[导出%1]</translation>
    </message>
    <message>
        <source>data File (*.velmoradata)</source>
        <translation>数据文件 (*.velmoradata)</translation>
    </message>
    <message>
        <source>Import failed</source>
        <translation>导入失败</translation>
    </message>
    <message>
        <source>Import success,reboot effect</source>
        <translation>导入成功，重启后生效</translation>
    </message>
    <message>
        <source>Backup ImportConfig[Import%1]</source>
        <translation>备份 导入配置[导入%1]</translation>
    </message>
    <message>
        <source>This backup was made with another key for the device passwords (DeviceManage/CipherKey and CipherIV). The restore makes the backup&apos;s key the one in force, with the backup&apos;s device list: device passwords typed here since that backup are not kept. Restore it?</source>
        <translation>此备份使用了另一个设备密码密钥（DeviceManage/CipherKey 和 CipherIV）。恢复后，备份的密钥将与备份的设备列表一起生效：自该备份以来在此输入的设备密码不会保留。是否恢复？</translation>
    </message>
    <message>
        <source>From the restart on, the key of the device passwords (DeviceManage/CipherKey and CipherIV) is the backup&apos;s, with the backup&apos;s device list.</source>
        <translation>重启后，设备密码的密钥（DeviceManage/CipherKey 和 CipherIV）为备份中的密钥，与备份的设备列表一起生效。</translation>
    </message>
    <message>
        <source>%1 (%2:%3)</source>
        <translation>%1（%2:%3）</translation>
    </message>
    <message>
        <source>These records of the device file are not loaded (the device service does not take them) and the backup does not hold them. The restore drops them:
%1
Restore it?</source>
        <translation>设备文件中的以下记录未加载（设备服务不接受它们），且备份中没有这些记录。恢复将删除它们：
%1
是否恢复？</translation>
    </message>
</context>
<context>
    <name>SkinWidget</name>
    <message>
        <source>white</source>
        <translation>白色</translation>
    </message>
    <message>
        <source>black</source>
        <translation>黑色</translation>
    </message>
    <message>
        <source>The skin</source>
        <translation>皮肤</translation>
    </message>
</context>
</TS>
