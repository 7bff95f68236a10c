<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>ControllerNames</name>
    <message>
        <source>, </source>
        <translation>，</translation>
    </message>
</context>
<context>
    <name>CurtainForm</name>
    <message>
        <source>窗帘开</source>
        <translation>窗帘开</translation>
    </message>
    <message>
        <source>窗帘关</source>
        <translation>窗帘关</translation>
    </message>
    <message>
        <source>窗帘停</source>
        <translation>窗帘停</translation>
    </message>
</context>
<context>
    <name>PlanStrip</name>
    <message>
        <source>Earlier plans</source>
        <translation>前面的预案</translation>
    </message>
    <message>
        <source>Later plans</source>
        <translation>后面的预案</translation>
    </message>
</context>
<context>
    <name>QAmbixMainWidget</name>
    <message>
        <source>%1, waiting for its controller</source>
        <translation>%1，等待其控制器重新连接</translation>
    </message>
    <message>
        <source>The plans of %1 show once it is back</source>
        <translation>%1 的预案将在其重新连接后显示</translation>
    </message>
    <message>
        <source>QAmbixMainWidget</source>
        <translation>环境设备页面</translation>
    </message>
    <message>
        <source>%1 and %2 more</source>
        <translation>%1 等，另有 %2 个</translation>
    </message>
    <message>
        <source>%1 (controller at %2)</source>
        <translation>%1（控制器 %2）</translation>
    </message>
    <message>
        <source>These controls lost their controller, whose record is no longer in the device list: %1. They keep their bindings; bind them again in the configuration dialog.</source>
        <translation>以下控件失去了控制器，其记录已不在设备列表中：%1。它们保留原有绑定；请在配置管理中重新绑定。</translation>
    </message>
    <message>
        <source>新建预案</source>
        <translation>新建预案</translation>
    </message>
    <message>
        <source>导入</source>
        <translation>导入</translation>
    </message>
    <message>
        <source>管理</source>
        <translation>管理</translation>
    </message>
    <message>
        <source>页面为空，请点击导入配置页面</source>
        <translation>页面为空，请点击导入配置页面</translation>
    </message>
    <message>
        <source>Prompt</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>The binding file could not be read and was moved to %1; the bindings start empty.</source>
        <translation>绑定文件无法读取，已移至 %1；绑定从空开始。</translation>
    </message>
    <message>
        <source>Open File</source>
        <translation>打开文件</translation>
    </message>
    <message>
        <source>json File (*.json)</source>
        <translation>json 文件 (*.json)</translation>
    </message>
    <message>
        <source>This config is pad config,not pc config</source>
        <translation>该配置是平板配置，不是电脑配置</translation>
    </message>
    <message>
        <source>The controller&apos;s answer did not come in time; its devices, read again, show the plan run</source>
        <translation>控制器未及时应答；重新读取的设备状态表明预案已执行</translation>
    </message>
    <message>
        <source>Ambix Import Config[%1]</source>
        <translation>环境设备导入配置[%1]</translation>
    </message>
    <message>
        <source>import file success</source>
        <translation>导入文件成功</translation>
    </message>
    <message>
        <source>The room layout choice</source>
        <translation>所选的房间布局</translation>
    </message>
    <message>
        <source>the binding file cannot be read</source>
        <translation>无法读取绑定文件</translation>
    </message>
    <message>
        <source>The binding file %1</source>
        <translation>绑定文件 %1</translation>
    </message>
    <message>
        <source>Its bindings are not shown and cannot be changed; start Velmora again to show them.</source>
        <translation>其中的绑定未显示，也不能更改；请重新启动 Velmora 以显示它们。</translation>
    </message>
    <message>
        <source>The plan &quot;%1&quot; ran after all: the controller&apos;s devices, read once it answered again, show it</source>
        <translation>预案“%1”已执行：控制器恢复应答后读取的设备状态表明预案已执行</translation>
    </message>
    <message>
        <source>The plan &quot;%1&quot; ran after all: the states its controller&apos;s devices reported since show it</source>
        <translation>预案“%1”已执行：控制器的设备随后上报的状态表明预案已执行</translation>
    </message>
    <message>
        <source>The controller&apos;s answer did not come in time; the states its devices reported since show the plan run</source>
        <translation>控制器未及时应答；其设备随后上报的状态表明预案已执行</translation>
    </message>
    <message>
        <source>the controller did not answer; the state is unknown</source>
        <translation>控制器未应答；状态未知</translation>
    </message>
    <message>
        <source>The bindings in %1 were made for the room layout %2 as it was before it changed. No control is bound, and the file is kept as it is: bind the controls again in the configuration dialog.</source>
        <translation>%1 中的绑定是为房间布局 %2 修改之前的版本所做的。未绑定任何控件，该文件保持原样：请在配置管理中重新绑定控件。</translation>
    </message>
    <message>
        <source>The bindings in %1 were made for the room layout %2, not for %3. No control is bound, and the file is kept as it is: bind the controls again in the configuration dialog.</source>
        <translation>%1 中的绑定是为房间布局 %2 而不是 %3 所做的。未绑定任何控件，该文件保持原样：请在配置管理中重新绑定控件。</translation>
    </message>
</context>
<context>
    <name>QAmbixOperator</name>
    <message>
        <source>QAmbixOperator</source>
        <translation>控制面板</translation>
    </message>
    <message>
        <source>no controller</source>
        <translation>无控制器</translation>
    </message>
    <message>
        <source>Prompt</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>Component not bind device</source>
        <translation>组件未绑定设备</translation>
    </message>
    <message>
        <source>The bindings</source>
        <translation>绑定</translation>
    </message>
</context>
<context>
    <name>QComManagerWidgetPlan</name>
    <message>
        <source>Prompt</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>The state of %1 could not be read from its controller %2. Check the device and confirm again, or untick it.</source>
        <translation>无法从控制器 %2 读取 %1 的状态。请检查该设备后再次确认，或取消勾选它。</translation>
    </message>
    <message>
        <source>The controller %1 of the ticked devices is not connected. Make the plan once it is back, or tick the devices of a connected controller.</source>
        <translation>所勾选设备的控制器 %1 未连接。请待其重新连接后再新建预案，或勾选已连接控制器的设备。</translation>
    </message>
    <message>
        <source>No Bind Device</source>
        <translation>没有绑定设备</translation>
    </message>
    <message>
        <source>No Select Device</source>
        <translation>没有选择设备</translation>
    </message>
    <message>
        <source>Select Device Error</source>
        <translation>选择设备出错</translation>
    </message>
    <message>
        <source>A plan runs on one controller, and the ticked devices are on two: %1 and %2. Tick the devices of one controller only.</source>
        <translation>一个预案只在一个控制器上执行，而勾选的设备分属两个控制器：%1 和 %2。请只勾选同一控制器的设备。</translation>
    </message>
</context>
<context>
    <name>QComponentPlanWidget</name>
    <message>
        <source>QComponentPlanWidget</source>
        <translation>预案组件</translation>
    </message>
    <message>
        <source>电量延迟</source>
        <translation>电量延迟</translation>
    </message>
    <message>
        <source>秒(0-60)</source>
        <translation>秒(0-60)</translation>
    </message>
</context>
<context>
    <name>QComponentWidget</name>
    <message>
        <source>QComponentWidget</source>
        <translation>组件</translation>
    </message>
    <message>
        <source>类型</source>
        <translation>类型</translation>
    </message>
    <message>
        <source>ID</source>
        <translation>ID</translation>
    </message>
    <message>
        <source>IP</source>
        <translation>IP</translation>
    </message>
    <message>
        <source>绑定</source>
        <translation>绑定</translation>
    </message>
    <message>
        <source>Prompt</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>Unbund other com[ID=%1]</source>
        <translation>该设备已被其他组件绑定[ID=%1]</translation>
    </message>
    <message>
        <source>%1 (does not list it now)</source>
        <translation>%1（当前未列出该设备）</translation>
    </message>
    <message>
        <source>%1 (no controller)</source>
        <translation>%1（无控制器）</translation>
    </message>
    <message>
        <source>%1: its controller is no longer in the device list; the binding is kept</source>
        <translation>%1：其控制器已不在设备列表中；绑定保持不变</translation>
    </message>
    <message>
        <source>%1 (away)</source>
        <translation>%1（不在线）</translation>
    </message>
    <message>
        <source>%1: its controller does not list it now; the binding is kept</source>
        <translation>%1：其控制器当前未列出该设备；绑定保持不变</translation>
    </message>
    <message>
        <source>%1: its controller is away; the binding is kept</source>
        <translation>%1：其控制器不在线；绑定保持不变</translation>
    </message>
</context>
<context>
    <name>QConfigManager</name>
    <message>
        <source>QConfigManager</source>
        <translation>配置管理</translation>
    </message>
    <message>
        <source>组件管理</source>
        <translation>组件管理</translation>
    </message>
    <message>
        <source>预案管理</source>
        <translation>预案管理</translation>
    </message>
    <message>
        <source>确认</source>
        <translation>确认</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Prompt</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>device is not exist</source>
        <translation>设备不存在</translation>
    </message>
    <message>
        <source>device is offline</source>
        <translation>设备离线</translation>
    </message>
</context>
<context>
    <name>QControlComWidget</name>
    <message>
        <source>Prompt</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>device is not exist</source>
        <translation>设备不存在</translation>
    </message>
    <message>
        <source>device is offline</source>
        <translation>设备离线</translation>
    </message>
    <message>
        <source>The controller&apos;s answer did not come in time; its state, read again, shows the command done</source>
        <translation>控制器未及时应答；重新读取的设备状态表明命令已执行</translation>
    </message>
    <message>
        <source>The device&apos;s state is not known yet: its controller has not answered the read, which is made again</source>
        <translation>设备状态尚未读到：控制器未应答状态读取，正在重新读取</translation>
    </message>
</context>
<context>
    <name>QIconTitleButton</name>
    <message>
        <source>Reading the device&apos;s state...</source>
        <translation>正在读取设备状态……</translation>
    </message>
    <message>
        <source>Waiting for the controller&apos;s answer...</source>
        <translation>正在等待控制器应答...</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>device is offline</source>
        <translation>设备离线</translation>
    </message>
    <message>
        <source>get bind info [ID=%1]failed</source>
        <translation>获取绑定信息[ID=%1]失败</translation>
    </message>
</context>
<context>
    <name>QPlanWidget</name>
    <message>
        <source>%1: %2</source>
        <translation>%1：%2</translation>
    </message>
    <message>
        <source>QPlanWidget</source>
        <translation>新建预案</translation>
    </message>
    <message>
        <source>预案名称</source>
        <translation>预案名称</translation>
    </message>
    <message>
        <source>确认</source>
        <translation>确认</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Prompt</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>device is not exist</source>
        <translation>设备不存在</translation>
    </message>
    <message>
        <source>device is offline</source>
        <translation>设备离线</translation>
    </message>
    <message>
        <source>Plan Name can not empty</source>
        <translation>预案名称不能为空</translation>
    </message>
    <message>
        <source>Plan Num is too more,only 16</source>
        <translation>预案数量过多，最多16个</translation>
    </message>
</context>
<context>
    <name>QProManagerWidget</name>
    <message>
        <source>%1 (%2: %3)</source>
        <translation>%1（%2：%3）</translation>
    </message>
    <message>
        <source>The plans of %1 show once it is back</source>
        <translation>%1 的预案将在其重新连接后显示</translation>
    </message>
    <message>
        <source>Reading the plans of %1...</source>
        <translation>正在读取 %1 的预案...</translation>
    </message>
    <message>
        <source>The plans of %1 were not read: %2</source>
        <translation>未能读取 %1 的预案：%2</translation>
    </message>
    <message>
        <source>Prompt</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>device is offline</source>
        <translation>设备离线</translation>
    </message>
    <message>
        <source>Reading the controller&apos;s plans...</source>
        <translation>正在读取控制器的预案...</translation>
    </message>
    <message>
        <source>The plans were not read: %1</source>
        <translation>未能读取预案：%1</translation>
    </message>
    <message>
        <source>the controller did not answer in time</source>
        <translation>控制器未及时应答</translation>
    </message>
    <message>
        <source>the controller refused the request</source>
        <translation>控制器拒绝了请求</translation>
    </message>
</context>
<context>
    <name>QProgramWidget</name>
    <message>
        <source>The plan &quot;%1&quot; of %2: %3?</source>
        <translation>%2 的预案“%1”：%3？</translation>
    </message>
    <message>
        <source>确认</source>
        <translation>确认</translation>
    </message>
    <message>
        <source>Prompt</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>Are you sure to delete this plan</source>
        <translation>确定删除此预案吗</translation>
    </message>
    <message>
        <source>The controller&apos;s answer did not come in time; its plans, read again, show it done</source>
        <translation>控制器未及时应答；重新读取的预案表明操作已完成</translation>
    </message>
</context>
</TS>
