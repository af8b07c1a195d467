EXPORT
  TITLE 'Lakes of the upper valley'
  MAPSCALE 24000
  SHIFT 610000 4180000
  ADDRECORD TEXT DQPA 'Shores were traced to within ten metres.'
  FEATURECLASS POLYGON
    ITEMBECOMES DATA LAKE_NAME
    DDDEFINITION ATT LAKE_NAME 'The name on the printed map'
END
