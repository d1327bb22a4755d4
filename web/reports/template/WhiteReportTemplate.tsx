import type { ReactNode, Ref } from 'react';
import { farmZoneOption } from '@/platform/bridge/dates';
import type { Orientation, ReportColumn, ReportMetaField, ReportRow, ReportStat } from '../reportTypes';
import { ReportHeader } from './ReportHeader';
import { ReportMetaFields, ReportStats } from './ReportMetaAndStats';
import { ReportTable } from './ReportTable';
import { todayDisplayDate } from './reportDates';
import { getReportTemplateConfig, PAGE_MIN_HEIGHT, PAGE_WIDTH } from './templatePresets';

export interface WhiteReportTemplateProps<Row = ReportRow> {
  logoUrl?: string | null;
  farmName: string;
  reportTitle: string;
  reportSubtitle?: string;
  stats?: ReportStat[];
  columns?: ReportColumn<Row>[];
  rows?: Row[];
  extraSections?: ReactNode;
  /** Printed below the table, such as the entries of the activities report. */
  trailingSections?: ReactNode;
  customContent?: ReactNode;
  footerLabel?: string;
  metaFields?: ReportMetaField[];
  orientation?: Orientation;
  templatePreset?: string;
  groupByKey?: string | null;
  includeTotals?: boolean;
  /** Only this piece of a long table's rows, for an export that reads its copy piece by piece. */
  piece?: number;
}

/** The printable letter-size page of every report; what PDF and JPG files capture. */
export function WhiteReportTemplate<Row = ReportRow>(
  props: WhiteReportTemplateProps<Row> & { ref?: Ref<HTMLDivElement> },
) {
  const {
    ref,
    logoUrl,
    farmName,
    reportTitle,
    reportSubtitle,
    stats = [],
    columns,
    rows,
    extraSections,
    trailingSections,
    customContent,
    footerLabel,
    metaFields = [],
    orientation = 'portrait',
    templatePreset = 'default',
    groupByKey = null,
    includeTotals = false,
    piece,
  } = props;
  const config = getReportTemplateConfig(templatePreset);
  const now = new Date();
  return (
    <div
      ref={ref}
      data-report-page={orientation}
      style={{
        background: '#FFFFFF',
        color: '#111827',
        fontFamily: "Arial, 'Helvetica Neue', sans-serif",
        lineHeight: 1.25,
        boxSizing: 'border-box',
        margin: '0 auto',
        padding: orientation === 'portrait' ? config.pagePaddingPortrait : config.pagePaddingLandscape,
        width: PAGE_WIDTH[orientation],
        minHeight: PAGE_MIN_HEIGHT[orientation],
      }}
    >
      <ReportHeader
        config={config}
        logoUrl={logoUrl}
        farmName={farmName}
        reportTitle={reportTitle}
        reportSubtitle={reportSubtitle}
        orientation={orientation}
        today={todayDisplayDate(now)}
      />
      <ReportMetaFields fields={metaFields} config={config} orientation={orientation} />
      <ReportStats stats={stats} config={config} orientation={orientation} />
      {extraSections}
      {customContent ??
        (columns && rows && (
          <ReportTable
            columns={columns}
            rows={rows}
            config={config}
            orientation={orientation}
            groupByKey={groupByKey}
            includeTotals={includeTotals}
            piece={piece}
          />
        ))}
      {trailingSections}
      <div
        style={{
          marginTop: 12,
          paddingTop: 6,
          borderTop: '1px solid #E5E7EB',
          fontSize: 8,
          color: config.footerColor,
          display: 'flex',
          justifyContent: 'space-between',
        }}
      >
        <span>
          {farmName}
          {footerLabel ? ` — ${footerLabel}` : ''}
        </span>
        <span>Corralix • {now.toLocaleString('es-VE', farmZoneOption())}</span>
      </div>
    </div>
  );
}
